#include "app/report_commands.h"

#include <string>

#include "app/credits_window.h"  // main_window.h needs both complete
#include "app/log_browser.h"
#include "app/main_window.h"
#include "app/progress_dialog.h"
#include "app/report_amx_chat.h"
#include "app/report_detail.h"
#include "app/report_player_info.h"
#include "app/report_scores.h"
#include "app/report_server_vars.h"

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

}  // namespace

AmxChatWindow* ShowAmxChat(MainWindow& main) {
  AmxChatWindow* w = OpenReport<AmxChatWindow>(main);
  w->Run(main.state().View(), main.progress());
  return w;
}

ServerVarsWindow* ShowServerVars(MainWindow& main) {
  ServerVarsWindow* w = OpenReport<ServerVarsWindow>(main);
  w->Run(main.state().View(), main.progress());
  return w;
}

ScoresWindow* ShowScoresTable(MainWindow& main) {
  ScoresWindow* w = OpenReport<ScoresWindow>(main);
  w->Run(main.state().View(), main.state().players, main.progress());
  return w;
}

PlayerInfoWindow* ShowPlayerInfo(MainWindow& main, int row) {
  PlayerList& players = main.state().players;
  if (row < 0 || static_cast<std::size_t>(row) >= players.size()) return nullptr;
  // A copy: the scan adds the names of renames to the list it is taken from.
  const std::string name = players.at(static_cast<std::size_t>(row));
  PlayerInfoWindow* w = OpenReport<PlayerInfoWindow>(main);
  w->Run(main.state().View(), players, name, main.progress());
  if (!w->events().addedPlayers.empty()) main.RefreshFromState();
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
