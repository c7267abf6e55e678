#include "app/report_commands.h"

#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QListView>
#include <QTimer>
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "app/list_model.h"
#include "app/main_window.h"
#include "app/progress_dialog.h"
#include "app/report_amx_chat.h"
#include "app/report_detail.h"
#include "app/report_player_info.h"
#include "app/report_scores.h"
#include "app/report_server_vars.h"
#include "chat/chat.h"
#include "reports/cvars.h"
#include "reports/player_info.h"
#include "reports/scores.h"

namespace quillet::app {

namespace {

// Creates the window, disabled and shown; its "Close" enables the main window.
// The progress dialog is prepared for the scan that fills it.
template <typename Window>
Window* OpenReport(MainWindow& main) {
  auto* w = new Window;
  w->setEnabled(false);
  w->show();
  QObject::connect(w, &ReportWindow::closed, &main, [&main] { main.setEnabled(true); });
  main.setEnabled(false);
  main.progress().Prepare(&main, w, ProgressDialog::EndKind::Close);
  return w;
}

// The player list shows the names a scan added at their sorted places; the
// selected players stay selected and the chosen one stays the current item.
void ShowAddedPlayers(MainWindow& main, const std::string& chosen) {
  QListView* list = main.playersList();
  auto* model = qobject_cast<PlayersModel*>(list->model());
  if (model == nullptr) {
    main.RefreshFromState();
    return;
  }
  const PlayerList& players = main.state().Players();
  std::vector<int> selected;
  for (std::size_t i = 0; i < players.size(); ++i) {
    if (players.IsSelected(i)) selected.push_back(static_cast<int>(i));
  }
  model->Sync();  // the view starts over, without a selection
  QItemSelection selection;
  for (const int row : selected) selection.select(model->index(row), model->index(row));
  QItemSelectionModel* sm = list->selectionModel();
  const Index current = players.IndexOf(chosen);
  if (current >= 0) sm->setCurrentIndex(model->index(static_cast<int>(current)), QItemSelectionModel::NoUpdate);
  sm->select(selection, QItemSelectionModel::ClearAndSelect);
}

// While the main window follows its log, `w` grows with it: the lines of
// its phrase in each stretch the log gains, or all of them again when the log
// is read anew.
template <typename Window>
void GrowWithLog(MainWindow& main, Window* w, std::string_view phrase) {
  QObject::connect(&main, &MainWindow::logGrew, w, &Window::AddScanOf);
  QObject::connect(&main, &MainWindow::logStartedAnew, w,
                   [&main, w, phrase] { w->Run(main.state().ViewFor(phrase), NoProgress()); });
}

// While the main window follows its log, the scores window shows the scores
// of the whole log as it grows: what the log gains within a short while is
// counted in one go, and never while another scan reads the log; a log read
// anew is counted anew.
void RecountWithLog(MainWindow& main, ScoresWindow* w) {
  constexpr int kGatherMs = 200;
  auto* due = new QTimer(w);
  due->setSingleShot(true);
  due->setInterval(kGatherMs);
  QObject::connect(due, &QTimer::timeout, w, [&main, w, due] {
    if (main.progress().running()) {
      due->start();
      return;
    }
    w->RunGrown(main.state().View(), main.state().Players());
  });
  QObject::connect(&main, &MainWindow::logGrew, due, [due] {
    if (!due->isActive()) due->start();
  });
  QObject::connect(&main, &MainWindow::logStartedAnew, w, [&main, w, due] {
    due->stop();
    w->Run(main.state().ViewFor(kScoresPhrases), main.state().Players(), NoProgress());
  });
}

// While the main window follows its log, the player info window shows the
// player as a scan of the whole log shows them. A rename sends the scan back
// to the log's start, so the log is read again whole: once for what it gains
// within a second, and with waits three times as long as the last read took,
// so that a long log leaves the program free most of the time.
void RescanWithLog(MainWindow& main, PlayerInfoWindow* w, const std::string& name) {
  static constexpr qint64 kLeastWaitMs = 1000;
  auto* due = new QTimer(w);
  due->setSingleShot(true);
  due->setInterval(static_cast<int>(kLeastWaitMs));
  QObject::connect(due, &QTimer::timeout, w, [&main, w, due, name] {
    if (main.progress().running()) {
      due->start();
      return;
    }
    QElapsedTimer took;
    took.start();
    w->Run(main.state().ViewFor(kRenamePhrase), main.state().Players(), name, NoProgress());
    if (!w->events().addedPlayers.empty()) ShowAddedPlayers(main, name);
    due->setInterval(static_cast<int>(std::max(kLeastWaitMs, 3 * took.elapsed())));
  });
  const auto wake = [due] {
    if (!due->isActive()) due->start();
  };
  QObject::connect(&main, &MainWindow::logGrew, due, wake);
  QObject::connect(&main, &MainWindow::logStartedAnew, due, wake);
}

}  // namespace

AmxChatWindow* ShowAmxChat(MainWindow& main) {
  AmxChatWindow* w = OpenReport<AmxChatWindow>(main);
  w->Run(main.state().ViewFor(kAmxChatKey), main.progress());
  GrowWithLog(main, w, kAmxChatKey);
  return w;
}

ServerVarsWindow* ShowServerVars(MainWindow& main) {
  ServerVarsWindow* w = OpenReport<ServerVarsWindow>(main);
  w->Run(main.state().ViewFor(kServerVarPhrase), main.progress());
  GrowWithLog(main, w, kServerVarPhrase);
  return w;
}

ScoresWindow* ShowScoresTable(MainWindow& main) {
  ScoresWindow* w = OpenReport<ScoresWindow>(main);
  w->Run(main.state().ViewFor(kScoresPhrases), main.state().Players(), main.progress());
  RecountWithLog(main, w);
  return w;
}

PlayerInfoWindow* ShowPlayerInfo(MainWindow& main, int row) {
  PlayerList& players = main.state().Players();
  if (row < 0 || static_cast<std::size_t>(row) >= players.size()) return nullptr;
  // A copy: the scan adds the names of renames to the list it is taken from.
  const std::string name = players.at(static_cast<std::size_t>(row));
  PlayerInfoWindow* w = OpenReport<PlayerInfoWindow>(main);
  // The rename lines' places: the scan marks where the names they hand on stand.
  w->Run(main.state().ViewFor(kRenamePhrase), players, name, main.progress());
  if (!w->events().addedPlayers.empty()) ShowAddedPlayers(main, name);
  RescanWithLog(main, w, name);
  return w;
}

DetailWindow* ShowResultDetail(MainWindow& main, int row) {
  const std::vector<std::string>& results = main.state().results;
  if (row < 0 || static_cast<std::size_t>(row) >= results.size()) return nullptr;
  return DetailWindow::OpenForResultLine(results[static_cast<std::size_t>(row)], &main);
}

void AttachReportWindows(MainWindow& main) {
  QObject::connect(&main, &MainWindow::viewAmxChatRequested, &main, [&main] { ShowAmxChat(main); });
  QObject::connect(&main, &MainWindow::serverVarsRequested, &main, [&main] { ShowServerVars(main); });
  QObject::connect(&main, &MainWindow::scoresTableRequested, &main, [&main] { ShowScoresTable(main); });
  QObject::connect(&main, &MainWindow::playerActivated, &main, [&main](int row) { ShowPlayerInfo(main, row); });
  QObject::connect(&main, &MainWindow::resultLineActivated, &main, [&main](int row) { ShowResultDetail(main, row); });
}

}  // namespace quillet::app
