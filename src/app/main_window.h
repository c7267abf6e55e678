// The main window: the result list, the player list, the commands, the
// Info and Filter frames. It owns the state every command works on and the
// progress dialog every scan runs under.
//
// The report windows attach through the request signals below: each is emitted
// when its command may run (the commands that need a valid log check the flag
// first), and the handler runs its scan with progress() and shows its window,
// e.g.
//
//   connect(&w, &MainWindow::serverVarsRequested, [&w] { ShowServerVars(w); });
#pragma once

#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "app/app_state.h"
#include "app/credits_window.h"
#include "app/log_browser.h"
#include "app/progress_dialog.h"
#include "app/text_codec.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;

namespace quillet::app {

class LinesModel;
class LogFollowing;
class PlayersModel;

class MainWindow : public QWidget {
  Q_OBJECT
 public:
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  AppState& state() { return state_; }
  const AppState& state() const { return state_; }
  ProgressDialog& progress() { return *progress_; }
  // The log browser while it is open.
  LogBrowser* browser() const { return browser_; }
  // The credits window once the main window has been closed.
  CreditsWindow* credits() const { return credits_; }

  QListView* resultsList() const { return resultsList_; }
  QListView* playersList() const { return playersList_; }
  // "Follow": ticked, the loaded log grows with its file (or folder).
  QCheckBox* followCheck() const { return followCheck_; }
  // While following: what the log follows, else null.
  LogFollowing* following() const { return following_.get(); }

  // "Open Log" followed by a pick of `path` and Ok, as when a log is opened
  // with the program.
  void OpenPath(const QString& path);

  // Tests: the save dialog's answer (an empty text is a cancel).
  void setSavePathPrompt(std::function<QString()> prompt) { savePrompt_ = std::move(prompt); }

  // After the state changed outside the commands: the lists and captions show it.
  void RefreshFromState();

 signals:
  void viewAmxChatRequested();        // "View Amx_Chat", valid log only
  void serverVarsRequested();         // "Server Vars", valid log only
  void scoresTableRequested();        // "Scores Table", always
  void resultLineActivated(int row);  // double click in the results list; row -1 when none is selected
  void playerActivated(int row);      // double click in the players list, valid log only; -1 when no current item
  // While following: the log has new complete `lines` at its end; the report
  // windows that are open add theirs.
  void logGrew(std::string_view lines);
  // While following: the log was read again from its start; the report
  // windows that are open run again over the state's log.
  void logStartedAnew();

 public slots:
  void OpenLog();
  void SaveResults();
  void DecodeChatCommand();
  void FindInResults();
  // Enter in the Find Word box on a player id (IsPlayerId): selects, alone,
  // the player the id was last seen as, shows it and empties the box; a
  // message when the id names no player of the list. False when the box
  // holds no id or no valid log is loaded.
  bool SelectPlayerById();

 protected:
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void FinishOpen(bool ok);
  void FollowToggled(bool on);
  void LogGrew(std::size_t from);
  void LogStartedAnew(const QString& why);
  // The players the followed log has shown since the list was last shown.
  void ShowFollowedPlayers();
  void SyncPlayerSelection();
  void SetPlayersCaption(std::string caption);
  void RefreshCaptions();
  QString AskSavePath();
  // The filter boxes with the chat kind each hides when ticked.
  std::array<std::pair<ChatFilter, QCheckBox*>, 6> FilterChecks() const;
  bool& HideKind(ChatFilter kind);

  AppState state_;
  std::unique_ptr<ProgressDialog> progress_;
  LinesModel* resultsModel_;
  PlayersModel* playersModel_;
  QListView* resultsList_;
  QListView* playersList_;
  QCheckBox* sayCheck_ = nullptr;
  QCheckBox* sayTeamCheck_ = nullptr;
  QCheckBox* tsayCheck_ = nullptr;
  QCheckBox* csayCheck_ = nullptr;
  QCheckBox* psayCheck_ = nullptr;
  QCheckBox* serverCheck_ = nullptr;
  QCheckBox* followCheck_ = nullptr;
  QLineEdit* findWordEdit_;
  QLineEdit* findInResultsEdit_;
  QLabel* dateLabel_;
  QLabel* timeLabel_;
  QLabel* playersCountLabel_;
  QPointer<LogBrowser> browser_;
  QPointer<CreditsWindow> credits_;
  std::function<QString()> savePrompt_;
  // The results list holds the chat of "Decode Chat" (and grows with the log).
  bool chatDecoded_ = false;
  // What "Follow" follows: the loaded file, or the folder of a loaded set;
  // empty when the load cannot be followed (a time window cuts it).
  std::string followPath_;
  std::unique_ptr<LogFollowing> following_;
  std::size_t followedPlayers_ = 0;  // the followed players shown in the list
  // Names selected when the log was read anew: selected again as they come back.
  std::unordered_set<std::string> reselect_;
};

}  // namespace quillet::app
