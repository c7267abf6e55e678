/*
 * Builds the fixed-size main window and keeps the AppState that its list models and reports read.
 * Open Log shows a LogBrowser with this window disabled; FinishOpen then reads the picked paths,
 * checks the header, cuts to the time window and finds the players. Decode Chat fills
 * `state_.results` from the players selected and the filter boxes. The Follow box starts a
 * LogFollowing, whose grew and startedAnew signals add players and chat lines or rebuild both.
 * Save writes the results, Enter in the two edits searches the results or selects a player by id,
 * and closing shows the credits window.
 */
#include "app/main_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <algorithm>
#include <filesystem>

#include "app/credits_window.h"
#include "app/list_model.h"
#include "app/log_browser.h"
#include "app/log_following.h"
#include "app/log_reading.h"
#include "app/progress_dialog.h"
#include "app/window_kit.h"
#include "chat/chat.h"
#include "exec/hit_scan.h"
#include "logio/file_io.h"
#include "logio/header.h"
#include "logio/time_window.h"
#include "reports/player_by_id.h"
#include "reports/player_finder.h"
#include "text/encoding.h"

namespace quillet::app {
namespace {

// Turns log bytes into text for the labels and messages through DisplayText.
QString Q(const std::string& bytes) { return DisplayText(bytes); }

// Every list built here is read-only and placed in client-area units through Place.
QListView* MakeList(QWidget* parent, const char* name, int l, int t, int w, int h) {
  auto* list = new QListView(parent);
  list->setObjectName(QString::fromLatin1(name));
  // Every row has the height of the first: the view never measures millions.
  list->setUniformItemSizes(true);
  list->setItemDelegate(new TextRowDelegate(list));
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  Place(list, l, t, w, h);
  return list;
}

}  // namespace

MainWindow::MainWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      progress_(std::make_unique<ProgressDialog>()) {
  setObjectName(QStringLiteral("mainWindow"));
  setWindowTitle(QStringLiteral("Toveld CS Tools") + QString(78, QLatin1Char(' ')) + QStringLiteral("Quillet"));
  setFont(UiFont());
  // The controls' places are given inside the window's client area. The size
  // is fixed: the window system offers no maximize button.
  setFixedSize(Px(12420), Px(9645));

  resultsList_ = MakeList(this, "resultsList", 135, 90, 8985, 9030);
  resultsList_->setSelectionMode(QAbstractItemView::SingleSelection);
  // The model is handed the address of `state_.results`, so any change to that vector must be
  // followed by Reset or Sync.
  resultsModel_ = new LinesModel(&state_.results, this);
  resultsList_->setModel(resultsModel_);
  // Emits the first selected row, or -1 when no row is selected.
  connect(resultsList_, &QListView::doubleClicked, this, [this] {
    const QModelIndexList rows = resultsList_->selectionModel()->selectedRows();
    emit resultLineActivated(rows.isEmpty() ? -1 : rows.first().row());
  });

  playersList_ = MakeList(this, "playersList", 9255, 105, 3045, 4350);
  playersList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  playersList_->setToolTip(QStringLiteral("Tip: Doble Click para info sobre el player."));
  playersModel_ = new PlayersModel(&state_.Players(), this);
  playersList_->setModel(playersModel_);
  // Both a change of selection and a model reset copy the view's selection into the player list's
  // flags, which DecodeChat reads.
  connect(playersList_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &MainWindow::SyncPlayerSelection);
  connect(playersModel_, &QAbstractItemModel::modelReset, this, &MainWindow::SyncPlayerSelection);
  connect(playersList_, &QListView::doubleClicked, this, [this] {
    // A double-click is ignored until a valid log is loaded.
    if (!state_.logValid) return;
    const QModelIndex current = playersList_->currentIndex();
    emit playerActivated(current.isValid() ? current.row() : -1);
  });

  connect(MakeButton(this, QStringLiteral("decodeChatButton"), QStringLiteral("Decode Chat"), 10950, 4560, 1350, 315),
          &QPushButton::clicked, this, &MainWindow::DecodeChatCommand);
  followCheck_ = new QCheckBox(QStringLiteral("Follow"), this);
  followCheck_->setObjectName(QStringLiteral("followCheck"));
  followCheck_->setToolTip(QStringLiteral("Ticked, the chat, the players and the open reports grow with the log."));
  // Stays disabled until FinishOpen sets `followPath_`.
  followCheck_->setEnabled(false);
  Place(followCheck_, 9300, 4580, 1500, 315);
  connect(followCheck_, &QCheckBox::toggled, this, &MainWindow::FollowToggled);

  auto* options = MakeFrame(this, QStringLiteral("optionsFrame"), QStringLiteral("Options:"), 9255, 4935, 3045, 1125);
  connect(MakeButton(options, QStringLiteral("serverVarsButton"), QStringLiteral("Server Vars"), 135, 210, 1425, 240),
          &QPushButton::clicked, this, [this] {
            // The report requests are emitted only with a valid log.
            if (state_.logValid) emit serverVarsRequested();
          });
  connect(MakeButton(options, QStringLiteral("amxChatButton"), QStringLiteral("View Amx_Chat"), 1590, 210, 1365, 240),
          &QPushButton::clicked, this, [this] {
            if (state_.logValid) emit viewAmxChatRequested();
          });
  MakeButton(options, QStringLiteral("playerEventsButton"), QStringLiteral("Player Events"), 135, 495, 1425, 240);
  MakeButton(options, QStringLiteral("adminEventsButton"), QStringLiteral("Admin Events"), 1590, 495, 1365, 240);
  connect(MakeButton(options, QStringLiteral("scoresTableButton"), QStringLiteral("Scores Table"), 135, 780, 1425, 240),
          &QPushButton::clicked, this, &MainWindow::scoresTableRequested);
  MakeButton(options, QStringLiteral("blankButton"), QString(), 1590, 780, 1365, 240);

  auto* info = MakeFrame(this, QStringLiteral("infoFrame"), QStringLiteral("Info:"), 9255, 6105, 3045, 1440);
  dateLabel_ = MakeLabel(info, QStringLiteral("dateLabel"), QStringLiteral("Date:"), 120, 255, 2790, 225);
  timeLabel_ = MakeLabel(info, QStringLiteral("timeLabel"), QStringLiteral("Time:"), 120, 525, 2790, 225);
  playersCountLabel_ =
      MakeLabel(info, QStringLiteral("playersCountLabel"), QStringLiteral("Players:"), 120, 795, 2820, 300);
  MakeLabel(info, QStringLiteral("scoresLabel"), QStringLiteral("Scores:"), 120, 1080, 2760, 285);

  auto* filter = MakeFrame(this, QStringLiteral("filterFrame"), QStringLiteral("Filter:"), 9255, 7605, 3030, 1920);
  // `check` refers to the member pointer itself, so the loop below fills the six members.
  struct Box {
    QCheckBox*& check;
    ChatFilter kind;
    const char* name;
    const char* caption;
    int l, t, w, h;
  };
  const Box boxes[] = {
      {sayCheck_, ChatFilter::Say, "sayCheck", "say", 135, 300, 960, 270},
      {sayTeamCheck_, ChatFilter::SayTeam, "sayTeamCheck", "say_team", 840, 255, 1140, 375},
      {tsayCheck_, ChatFilter::Tsay, "tsayCheck", "Tsay", 135, 675, 690, 375},
      {csayCheck_, ChatFilter::Csay, "csayCheck", "Csay", 1995, 255, 750, 375},
      {psayCheck_, ChatFilter::Psay, "psayCheck", "Psay", 1995, 675, 705, 375},
      {serverCheck_, ChatFilter::Server, "serverCheck", "Server", 840, 675, 900, 375},
  };
  for (const Box& box : boxes) {
    box.check = new QCheckBox(QString::fromLatin1(box.caption), filter);
    box.check->setObjectName(QString::fromLatin1(box.name));
    Place(box.check, box.l, box.t, box.w, box.h);
    // `kind` is captured by value; each toggle writes the box's state into the hide flag of that
    // kind.
    connect(box.check, &QCheckBox::toggled, this, [this, kind = box.kind](bool on) { HideKind(kind) = on; });
  }
  // Tab order as the boxes stand: say, say_team, Csay, then Tsay, Server, Psay.
  sayTeamCheck_->raise();
  MakeLabel(filter, QStringLiteral("findWordLabel"), QStringLiteral("Find Word:"), 150, 1170, 2745, 255);
  findWordEdit_ = new QLineEdit(filter);
  findWordEdit_->setObjectName(QStringLiteral("findWordEdit"));
  findWordEdit_->setToolTip(
      QStringLiteral("Enter on a player id (STEAM_..., VALVE_..., [U:...]) selects that player."));
  Place(findWordEdit_, 135, 1470, 2745, 330);
  // Enter in either edit is handled in eventFilter.
  findWordEdit_->installEventFilter(this);

  connect(MakeButton(this, QStringLiteral("saveButton"), QStringLiteral("Save"), 120, 9255, 1200, 285),
          &QPushButton::clicked, this, &MainWindow::SaveResults);
  findInResultsEdit_ = new QLineEdit(this);
  findInResultsEdit_->setObjectName(QStringLiteral("findInResultsEdit"));
  Place(findInResultsEdit_, 2100, 9240, 5145, 315);
  findInResultsEdit_->installEventFilter(this);
  connect(MakeButton(this, QStringLiteral("openLogButton"), QStringLiteral("Open Log"), 7905, 9255, 1200, 285),
          &QPushButton::clicked, this, &MainWindow::OpenLog);

  // Start-up: no log yet.
  state_.logValid = false;
  // Shows the state's captions before any log is opened.
  RefreshCaptions();
}

// The browser and the credits window are made without this window as parent, so they are deleted
// here when still alive.
MainWindow::~MainWindow() {
  if (browser_) delete browser_.data();
  if (credits_) delete credits_.data();
}

// Pairs each chat kind with its box, so the boxes and the hide flags can be copied either way.
std::array<std::pair<ChatFilter, QCheckBox*>, 6> MainWindow::FilterChecks() const {
  return {{{ChatFilter::Say, sayCheck_},
           {ChatFilter::SayTeam, sayTeamCheck_},
           {ChatFilter::Tsay, tsayCheck_},
           {ChatFilter::Csay, csayCheck_},
           {ChatFilter::Psay, psayCheck_},
           {ChatFilter::Server, serverCheck_}}};
}

// The hide array is indexed by the kind's enum value.
bool& MainWindow::HideKind(ChatFilter kind) { return state_.filters.hide[static_cast<std::size_t>(kind)]; }

void MainWindow::RefreshCaptions() {
  dateLabel_->setText(Q(state_.dateCaption));
  timeLabel_->setText(Q(state_.timeCaption));
  playersCountLabel_->setText(Q(state_.playersCaption));
}

void MainWindow::RefreshFromState() {
  resultsModel_->Reset();
  resultsModel_->Sync();
  playersModel_->Reset();
  for (const auto& [kind, check] : FilterChecks()) {
    // Signals are blocked so that setting a box does not write back through its toggled handler.
    const QSignalBlocker block(check);
    check->setChecked(HideKind(kind));
  }
  RefreshCaptions();
}

void MainWindow::SyncPlayerSelection() {
  // All flags are cleared first, so rows no longer selected end up unselected.
  state_.Players().ClearSelection();
  const QItemSelection selection = playersList_->selectionModel()->selection();
  for (const QItemSelectionRange& range : selection) {
    for (int row = range.top(); row <= range.bottom(); ++row) {
      // Rows outside the player list are skipped.
      if (row >= 0 && static_cast<std::size_t>(row) < state_.Players().size()) {
        state_.Players().SetSelected(static_cast<std::size_t>(row), true);
      }
    }
  }
}

void MainWindow::SetPlayersCaption(std::string caption) {
  state_.playersCaption = std::move(caption);
  playersCountLabel_->setText(Q(state_.playersCaption));
}

// --- Open Log -------------------------------------------------------------

void MainWindow::OpenLog() {
  // Unticking a ticked box ends any following through FollowToggled; `followPath_` is cleared so a
  // failed open leaves Follow disabled.
  followCheck_->setChecked(false);
  followCheck_->setEnabled(false);
  followPath_.clear();
  chatDecoded_ = false;
  state_.ResetForOpen();
  resultsModel_->Reset();
  playersModel_->Reset();
  // Each box that was ticked clears its hide flag through its toggled handler.
  for (const auto& [kind, check] : FilterChecks()) check->setChecked(false);
  findWordEdit_->clear();
  RefreshCaptions();

  if (browser_) delete browser_.data();
  browser_ = new LogBrowser(state_, *progress_);
  connect(browser_, &LogBrowser::okPressed, this, [this] { FinishOpen(true); });
  connect(browser_, &LogBrowser::cancelPressed, this, [this] { FinishOpen(false); });
  browser_->setEnabled(true);
  browser_->show();
  // While the browser is open this window is disabled, and closeEvent refuses to close.
  setEnabled(false);
}

void MainWindow::FinishOpen(bool ok) {
  // Without a browser the last picked path is read alone.
  const std::vector<std::string> paths =
      browser_ ? browser_->pickedPaths() : std::vector<std::string>{state_.lastPickedPath};
  const std::optional<TimeWindow> window = browser_ ? browser_->timeWindow() : std::nullopt;
  const bool wholeFolder = browser_ && browser_->pickedAllLogs();
  // The read happens only when the buffer is still empty at Ok; a buffer already filled is used as
  // it is.
  if (ok && state_.Buffer().empty()) {
    // A big log or set shows its progress; cancelled, nothing is loaded, as
    // with the browser's Cancel.
    progress_->Prepare(this, this, ProgressDialog::EndKind::Hide);
    std::vector<LeftOutFile> leftOut;
    // A cancel turns `ok` false, so nothing after it runs; the left-out files are reported only
    // when something was loaded.
    if (ReadLogsShowingProgress(paths, state_.BufferToFill(), leftOut, *progress_) == ReadOutcome::Cancelled) {
      ok = false;
    } else if (!leftOut.empty() && !state_.Buffer().empty()) {
      ShowMessage(this, Q(LeftOutMessage(leftOut)));
    }
  }
  if (ok) {
    // The header check and the captions take the whole logs; the reports
    // run over the window's lines.
    const LogHeader header = ReadLogHeader(state_.View());
    if (!header.valid) {
      ShowMessage(this, QStringLiteral("Not a Cs Log !"));
      state_.logValid = false;
    } else {
      state_.logDate = header.date;
      state_.logTime = header.time;
      state_.dateCaption = "Date: " + header.date;
      state_.timeCaption = "Time: " + header.time;
      state_.logValid = true;
      if (window) CutToTimeWindow(state_.BufferToFill(), *window);
    }
    RefreshCaptions();
    if (state_.logValid) {
      // The Info label counts the players once the scan has shown a step.
      RowNews news(playersList_);
      // During the scan the list is synced when RowNews says so, and the count caption appears
      // once the dialog has been shown.
      progress_->Prepare(this, this, ProgressDialog::EndKind::Hide, [this, &news] {
        if (news.Due(playersModel_->shownRows())) playersModel_->Sync();
        if (progress_->shownSinceBegin()) SetPlayersCaption("Players: " + std::to_string(state_.Players().size()));
      });
      state_.FindPlayers(*progress_);
      playersModel_->Sync();
      // A set is followed through its folder (the browser picks it from one).
      if (!window && !paths.empty()) {
        followPath_ = paths.size() == 1 && !wholeFolder ? paths.front()
                                                        : std::filesystem::path(paths.front()).parent_path().string();
      }
    }
  }
  followCheck_->setEnabled(!followPath_.empty());
  setEnabled(true);
  // The pointer is cleared here, so the follower's busy test sees no browser once it is closed.
  if (browser_) {
    browser_->Close();
    browser_->deleteLater();
    browser_ = nullptr;
  }
}

void MainWindow::OpenPath(const QString& path) {
  OpenLog();
  const QFileInfo info(path);
  if (!browser_) return;
  // The browser opens the file's folder and picks its name; Ok is then pressed as if by hand.
  if (browser_->OpenDirectory(info.absolutePath())) {
    browser_->Pick(info.fileName());
  } else {
    // No such folder: the path is kept as given, so Ok finds nothing to load
    // (never a file of the same name in the browser's folder).
    state_.lastPickedPath = QFile::encodeName(QDir::toNativeSeparators(info.absoluteFilePath())).toStdString();
  }
  if (browser_) browser_->PressOk();
}

// --- Save -----------------------------------------------------------------

QString MainWindow::AskSavePath() {
  // When `savePrompt_` is set, its answer replaces the dialog.
  if (savePrompt_) return savePrompt_();
  QFileDialog dialog(this);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter(QStringLiteral("Cs Logs(*.log)"));
  dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
  dialog.selectFile(QString());
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList files = dialog.selectedFiles();
  // A cancelled dialog, no file, or a path without a file name gives an empty path, which
  // SaveResults treats as nothing to do.
  if (files.isEmpty() || QFileInfo(files.first()).fileName().isEmpty()) return {};
  return files.first();
}

void MainWindow::SaveResults() {
  if (!state_.logValid) return;
  const QString path = AskSavePath();
  if (path.isEmpty()) return;
  const FileResult r = WriteLines(state_.results, QFile::encodeName(path).toStdString());
  if (!r.ok) {
    // The message names the path with the platform's separators and the error WriteLines gave.
    ShowMessage(this, QStringLiteral("Cannot save \"%1\": %2").arg(QDir::toNativeSeparators(path), Q(r.error)));
  }
}

// --- Decode Chat ----------------------------------------------------------

void MainWindow::DecodeChatCommand() {
  if (!state_.logValid) return;
  if (!state_.Players().AnySelected()) return;  // the decoder does nothing at all
  // The boxes are read into the hide flags first, since the decode works from `state_.filters`.
  for (const auto& [kind, check] : FilterChecks()) HideKind(kind) = check->isChecked();
  resultsList_->selectionModel()->clear();
  resultsModel_->Reset();
  RowNews news(resultsList_);
  progress_->Prepare(this, this, ProgressDialog::EndKind::Hide, [this, &news] {
    if (news.Due(resultsModel_->shownRows())) resultsModel_->Sync();
  });
  state_.filters.findWord = findWordEdit_->text().toStdString();
  DecodeChat(state_.ViewFor(kChatHitPhrase), state_.Players(), state_.filters, state_.results, *progress_);
  resultsModel_->Sync();
  // Marks the chat as decoded, so growth and restarts of a followed log scan the chat again.
  chatDecoded_ = true;
}

// --- Follow -----------------------------------------------------------------

void MainWindow::FollowToggled(bool on) {
  // Any earlier following is destroyed first; unticking stops here.
  following_.reset();
  reselect_.clear();
  if (!on) return;
  QString error;
  following_ = LogFollowing::Start(
      state_, followPath_, [this] { return progress_->running() || browser_; }, error);
  if (!following_) {
    ShowMessage(this, error);
    // Signals are blocked so that unticking does not call FollowToggled again.
    const QSignalBlocker block(followCheck_);
    followCheck_->setChecked(false);
    return;
  }
  // Zero makes the first ShowFollowedPlayers compare the follower's list in full.
  followedPlayers_ = 0;
  followCheck_->setToolTip(QStringLiteral("Following ") + QFile::decodeName(QByteArray::fromStdString(followPath_)));
  connect(following_.get(), &LogFollowing::grew, this, &MainWindow::LogGrew);
  connect(following_.get(), &LogFollowing::startedAnew, this, &MainWindow::LogStartedAnew);
  // What the log gained since it was loaded.
  following_->Step();
}

void MainWindow::ShowFollowedPlayers() {
  const PlayerList& followed = following_->players();
  // Nothing is done unless the follower's list has changed size; e.g. 12 names against 10 shown
  // walks all 12 and appends the two missing.
  if (followed.size() == followedPlayers_) return;
  followedPlayers_ = followed.size();
  QItemSelectionModel* selection = playersList_->selectionModel();
  for (const std::string& name : followed.items()) {
    if (state_.Players().Contains(name)) continue;
    const int row = static_cast<int>(state_.Players().Add(name));
    playersModel_->Inserted(row);
    // A name selected before a restart is selected again when it reappears.
    if (reselect_.count(name) != 0) selection->select(playersModel_->index(row), QItemSelectionModel::Select);
  }
  SetPlayersCaption("Players: " + std::to_string(state_.Players().size()));
}

void MainWindow::LogGrew(std::size_t from) {
  // `from` is a byte index into the buffer; `lines` holds only the bytes just added.
  const std::string_view lines = std::string_view(state_.Buffer()).substr(from);
  // New speakers join the list first: the list decides whose lines they are.
  ShowFollowedPlayers();
  // Only the new lines are scanned, and only after a decode with players selected; their hits are
  // appended to the results.
  if (chatDecoded_ && state_.Players().AnySelected()) {
    Lines found = RunHitScan(LogView(lines), ChatScan(state_.Players(), state_.filters));
    state_.results.insert(state_.results.end(), std::make_move_iterator(found.begin()),
                          std::make_move_iterator(found.end()));
    SyncFollowingEnd(resultsList_, resultsModel_);
  }
  // Passes the new bytes on to whatever is connected, such as open report windows.
  emit logGrew(lines);
}

void MainWindow::LogStartedAnew(const QString& why) {
  followCheck_->setToolTip(why + QStringLiteral(": read again from its start"));
  const LogHeader header = ReadLogHeader(state_.View());
  // The captions change only when the log read again has a valid header.
  if (header.valid) {
    state_.logDate = header.date;
    state_.logTime = header.time;
    state_.dateCaption = "Date: " + header.date;
    state_.timeCaption = "Time: " + header.time;
    RefreshCaptions();
  }
  // The players selected stay selected, now and when they come back.
  for (std::size_t i = 0; i < state_.Players().size(); ++i) {
    if (state_.Players().IsSelected(i)) reselect_.insert(state_.Players().at(i));
  }
  // The follower's list replaces the players; the count is matched so ShowFollowedPlayers adds
  // none of them again.
  state_.SetPlayers(following_->players());
  followedPlayers_ = state_.Players().size();
  playersModel_->Reset();
  for (const std::string& name : reselect_) {
    const Index row = state_.Players().IndexOf(name);
    // Names not in the new list stay in `reselect_` until they come back.
    if (row >= 0) {
      playersList_->selectionModel()->select(playersModel_->index(static_cast<int>(row)), QItemSelectionModel::Select);
    }
  }
  SetPlayersCaption("Players: " + std::to_string(state_.Players().size()));
  resultsList_->selectionModel()->clear();
  state_.results.clear();
  if (chatDecoded_) {
    // The whole log is decoded again, without the progress dialog.
    DecodeChat(state_.ViewFor(kChatHitPhrase), state_.Players(), state_.filters, state_.results, NoProgress());
  }
  resultsModel_->Reset();
  resultsModel_->Sync();
  emit logStartedAnew();
}

// --- find in the result list ----------------------------------------------

void MainWindow::FindInResults() {
  QItemSelectionModel* sel = resultsList_->selectionModel();
  const QModelIndexList selected = sel->selectedRows();
  // The search starts after the first selected row, e.g. row 5 starts at 6; finding nothing, it
  // clears the selection and tries once from row 0.
  const Index start = selected.isEmpty() ? 0 : selected.first().row() + 1;
  // An item matches when it holds one of the typed text's byte forms.
  const NoCaseNeedles text(ByteFormsOf(findInResultsEdit_->text().toStdString()));
  Index found = FindInList(start, state_.results, text);
  if (found < 0) {
    sel->clear();
    found = FindInList(0, state_.results, text);
    if (found < 0) return;
  }
  const QModelIndex index = resultsModel_->index(static_cast<int>(found));
  sel->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  resultsList_->scrollTo(index);
}

// --- a player found by id -------------------------------------------------

bool MainWindow::SelectPlayerById() {
  const std::string text = findWordEdit_->text().toStdString();
  // False lets Enter go on as usual; true means the key was used, even when no player matched.
  if (!state_.logValid || !IsPlayerId(text)) return false;
  // A name in the list wins over an id of the same text.
  Index row = state_.Players().IndexOf(text);
  if (row < 0) {
    // When no name equals the text, the buffer is searched for the player of that id.
    if (const std::optional<std::string> name = PlayerById(state_.Buffer(), state_.Players(), text)) {
      row = state_.Players().IndexOf(*name);
    }
  }
  if (row < 0) {
    ShowMessage(this, QStringLiteral("No player with the id ") + findWordEdit_->text());
    return true;
  }
  const QModelIndex index = playersModel_->index(static_cast<int>(row));
  playersList_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  playersList_->scrollTo(index);
  // The id has chosen the speaker: it is no word of the chat to look for.
  findWordEdit_->clear();
  return true;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* e) {
  if ((watched == findInResultsEdit_ || watched == findWordEdit_) && e->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(e);
    // Enter in the results edit always searches; in the word edit it is used only when the text is
    // a player id.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      if (watched == findInResultsEdit_) {
        FindInResults();
        return true;
      }
      if (SelectPlayerById()) return true;
    }
  }
  return QWidget::eventFilter(watched, e);
}

// --- closing ----------------------------------------------------------------

void MainWindow::closeEvent(QCloseEvent* e) {
  // While a dialog, a scan or a report works for it, the window stays.
  if (!isEnabled()) {
    e->ignore();
    return;
  }
  // Unticking ends the following through FollowToggled.
  followCheck_->setChecked(false);  // the log is followed no longer
  // The credits window is made once and shown again on later closes; the program keeps running,
  // since main turns off quitting on the last window closed.
  if (!credits_) credits_ = new CreditsWindow();
  credits_->setEnabled(true);
  credits_->show();
  e->accept();
}

}  // namespace quillet::app
