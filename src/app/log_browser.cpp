/*
 * A dialog for choosing logs: it browses drives and folders, picks one or several "*.log" files,
 * and shows their size and header summaries, a preview and a word search. A folder change runs
 * OpenDirectory, which refills the folder and file lists and keeps the drive box in step. A
 * selection goes through PickSelection to Pick or PickSeveral. Both empty the shared AppState
 * buffer, and Pick also records the single path there. RunPreview refills the buffer from
 * pickedPaths() when it is empty. PressOk reads the From and To fields into window_ before telling
 * the main window through okPressed.
 */
#include "app/log_browser.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>
#include <algorithm>

#include "app/log_reading.h"
#include "app/progress_dialog.h"
#include "logio/file_io.h"
#include "logio/header.h"
#include "logio/log_set.h"

namespace quillet::app {
namespace {

// Sets the list's base colour to white and its text to black, so the folder and file lists look
// the same under any platform palette.
void WhiteList(QListWidget* list) {
  QPalette p = list->palette();
  p.setColor(QPalette::Base, Qt::white);
  p.setColor(QPalette::Text, Qt::black);
  list->setPalette(p);
}

QString Q(const std::string& bytes) { return DisplayText(bytes); }

// QFile::encodeName gives the local 8-bit form of a file name, so these strings work with the
// byte-based file calls; chosenPath turns them back with decodeName.
std::string PathBytes(const QString& path) { return QFile::encodeName(path).toStdString(); }

// The folder text as the lists show it, in the platform's separators.
QString NativeDir(const QString& dir) { return QDir::toNativeSeparators(dir); }

}  // namespace

// Every widget is placed at fixed coordinates inside its frame. The constructor ends by showing
// empty captions and opening the current working directory, which needs the drive box filled
// first.
LogBrowser::LogBrowser(AppState& state, ProgressDialog& progress, QWidget* parent)
    : FixedDialog(QStringLiteral("logBrowser"), 10935, 9165, parent), state_(state), progress_(progress) {
  setWindowTitle(QStringLiteral("Open Log"));
  auto* heading =
      MakeLabel(this, QStringLiteral("headingLabel"), QStringLiteral("<   CS LOGS  >"), 150, 120, 7620, 270);
  heading->setAlignment(Qt::AlignCenter);
  heading->setFrameShape(QFrame::Box);
  heading->setFont(UiFont(9.75));

  foldersList_ = new QListWidget(this);
  foldersList_->setObjectName(QStringLiteral("foldersList"));
  WhiteList(foldersList_);
  Place(foldersList_, 135, 510, 3855, 4815);
  // Each folder item keeps its full path, with '/' separators, under Qt::UserRole. When the folder
  // cannot be opened, OpenDirectory leaves both lists unchanged.
  connect(foldersList_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    const QString target = item->data(Qt::UserRole).toString();
    if (!OpenDirectory(target)) ShowMessage(this, QStringLiteral("Cannot open ") + NativeDir(target));
  });

  filesList_ = new QListWidget(this);
  filesList_->setObjectName(QStringLiteral("filesList"));
  WhiteList(filesList_);
  Place(filesList_, 4110, 540, 3690, 4770);
  // Ctrl- and Shift-click pick several files. A click picks what is then
  // selected (the same file again, too); the arrow keys pick what they select.
  filesList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Both signals lead to a pick. FilesSelectionChanged ignores changes made while a mouse button
  // is down, so one click picks only once.
  connect(filesList_, &QListWidget::itemClicked, this, &LogBrowser::PickSelection);
  connect(filesList_, &QListWidget::itemSelectionChanged, this, &LogBrowser::FilesSelectionChanged);

  // Beside the files: the summary of a pick of several logs, and the time
  // window the reports run over.
  auto* logs = MakeFrame(this, QStringLiteral("logsFrame"), QStringLiteral("Logs:"), 7935, 510, 2865, 1995);
  connect(MakeButton(logs, QStringLiteral("allLogsButton"), QStringLiteral("All *.log"), 120, 270, 2625, 315),
          &QPushButton::clicked, this, &LogBrowser::PickAllLogs);
  logsCountLabel_ = MakeLabel(logs, QStringLiteral("logsCountLabel"), QStringLiteral("Logs:"), 120, 705, 2625, 255);
  logsSizeLabel_ = MakeLabel(logs, QStringLiteral("logsSizeLabel"), QStringLiteral("Size:"), 120, 1005, 2625, 255);
  firstLogLabel_ = MakeLabel(logs, QStringLiteral("firstLogLabel"), QStringLiteral("First:"), 120, 1305, 2625, 255);
  lastLogLabel_ = MakeLabel(logs, QStringLiteral("lastLogLabel"), QStringLiteral("Last:"), 120, 1605, 2625, 255);

  auto* window =
      MakeFrame(this, QStringLiteral("timeWindowFrame"), QStringLiteral("Time Window:"), 7935, 2640, 2865, 1635);
  const QString forms = QStringLiteral("YYYY-MM-DD HH:MM[:SS], YYYY-MM-DD or MM/DD/YYYY - HH:MM:SS; empty: no limit");
  MakeLabel(window, QStringLiteral("fromLabel"), QStringLiteral("From:"), 120, 270, 2625, 255);
  fromEdit_ = new QLineEdit(window);
  fromEdit_->setObjectName(QStringLiteral("fromEdit"));
  Place(fromEdit_, 120, 525, 2625, 315);
  MakeLabel(window, QStringLiteral("toLabel"), QStringLiteral("To:"), 120, 930, 2625, 255);
  toEdit_ = new QLineEdit(window);
  toEdit_->setObjectName(QStringLiteral("toEdit"));
  Place(toEdit_, 120, 1185, 2625, 315);
  for (QLineEdit* edit : {fromEdit_, toEdit_}) {
    edit->setPlaceholderText(QStringLiteral("YYYY-MM-DD HH:MM:SS"));
    edit->setToolTip(forms);
  }

  drivesBox_ = new QComboBox(this);
  drivesBox_->setObjectName(QStringLiteral("drivesBox"));
  Place(drivesBox_, 135, 5415, 3300, 315);
  // QComboBox::activated fires only on a user choice, so the setCurrentIndex calls in
  // OpenDirectory and DriveChosen do not re-enter DriveChosen.
  connect(drivesBox_, &QComboBox::activated, this, &LogBrowser::DriveChosen);

  // The size and length of the picked log, wide enough for a 10-digit length.
  auto* fileFrame = MakeFrame(this, QStringLiteral("fileSizeFrame"), QString(), 3540, 5295, 4260, 510);
  sizeLabel_ = MakeLabel(fileFrame, QStringLiteral("sizeLabel"), QStringLiteral("Size:"), 75, 180, 1650, 255);
  charactersLabel_ =
      MakeLabel(fileFrame, QStringLiteral("charactersLabel"), QStringLiteral("Characters:"), 1815, 180, 2340, 255);

  auto* preview = MakeFrame(this, QStringLiteral("previewFrame"), QString(), 150, 5835, 7650, 2775);
  auto* summary = MakeFrame(preview, QStringLiteral("summaryFrame"), QString(), 150, 150, 2520, 945);
  logNameLabel_ = MakeLabel(summary, QStringLiteral("logNameLabel"), QString(), 90, 165, 2085, 240);
  logDateLabel_ = MakeLabel(summary, QStringLiteral("logDateLabel"), QString(), 90, 405, 2055, 240);
  logStartLabel_ = MakeLabel(summary, QStringLiteral("logStartLabel"), QString(), 90, 645, 2085, 240);

  // The chat counters in two columns, each wide enough for a 9-digit count:
  // say, Tsay, Psay, Server Rcon Msg on the left; say_team, Csay, Amx_Chat on
  // the right.
  auto* chat = MakeFrame(preview, QStringLiteral("chatFrame"), QStringLiteral("Chat: "), 135, 1110, 5160, 1530);
  const char* const chatNames[7] = {"sayCountLabel",  "sayTeamCountLabel", "tsayCountLabel",       "csayCountLabel",
                                    "psayCountLabel", "amxChatCountLabel", "rconMessageCountLabel"};
  for (int i = 0; i < 7; ++i) {
    // Even indexes go to the left column and odd ones to the right, with one row for each pair.
    // For example, i = 3 lands on the right at y = 270 + 1 * 300 = 570, and i = 6 lands on the
    // left at y = 1170.
    const bool right = i % 2 == 1;
    chatCountLabels_[static_cast<std::size_t>(i)] =
        MakeLabel(chat, QString::fromLatin1(chatNames[i]), QString(), right ? 2640 : 90, 270 + (i / 2) * 300,
                  right ? 2430 : 2490, 255);
  }

  auto* entities =
      MakeFrame(preview, QStringLiteral("entitiesFrame"), QStringLiteral("Entities: "), 2760, 150, 2535, 945);
  const char* const entityNames[4] = {"playersFoundLabel", "spectatorsFoundLabel", "adminsFoundLabel",
                                      "rconUsersFoundLabel"};
  for (int i = 0; i < 4; ++i) {
    const bool right = i % 2 == 1;
    entityLabels_[static_cast<std::size_t>(i)] =
        MakeLabel(entities, QString::fromLatin1(entityNames[i]), QString(), right ? 1140 : 90, 270 + (i / 2) * 315,
                  right ? 1365 : 1035, 255);
  }

  auto* admin = MakeFrame(preview, QStringLiteral("adminCommandsFrame"), QStringLiteral("Admin Commands: "), 5400, 150,
                          2100, 1215);
  adminCommandsList_ = new QListWidget(admin);
  adminCommandsList_->setObjectName(QStringLiteral("adminCommandsList"));
  Place(adminCommandsList_, 90, 270, 1920, 855);

  auto* content =
      MakeFrame(preview, QStringLiteral("contentFrame"), QStringLiteral("Content:"), 5400, 1395, 2100, 1245);
  wordAnswerLabel_ =
      MakeLabel(content, QStringLiteral("wordAnswerLabel"),
                QString::fromLatin1(kWordAnswerDesign.data(), static_cast<qsizetype>(kWordAnswerDesign.size())), 90,
                240, 1920, 255);
  searchWordEdit_ = new QLineEdit(content);
  searchWordEdit_->setObjectName(QStringLiteral("searchWordEdit"));
  Place(searchWordEdit_, 90, 510, 1920, 315);
  // The filter lets Return or Enter in the word field start a search; see eventFilter.
  searchWordEdit_->installEventFilter(this);
  searchModeBox_ = new QComboBox(content);
  searchModeBox_->setObjectName(QStringLiteral("searchModeBox"));
  // The box is editable but never stores typed text, and it starts with no entry chosen. Typing
  // resets modeIndex_ to -1, while the typed text still reaches the search as the mode text.
  searchModeBox_->setEditable(true);
  searchModeBox_->setInsertPolicy(QComboBox::NoInsert);
  searchModeBox_->addItems({QStringLiteral("Chat"), QStringLiteral("Player")});
  searchModeBox_->setCurrentIndex(-1);
  Place(searchModeBox_, 90, 855, 1920, 315);
  // Choosing an entry records its index and repeats the search at once when a word is present.
  connect(searchModeBox_, &QComboBox::activated, this, [this](int index) {
    modeIndex_ = index;
    ModeClicked();
  });
  connect(searchModeBox_->lineEdit(), &QLineEdit::textEdited, this, [this] { modeIndex_ = -1; });

  previewCheck_ = new QCheckBox(QStringLiteral("Preview Data"), this);
  previewCheck_->setObjectName(QStringLiteral("previewCheck"));
  Place(previewCheck_, 150, 8790, 1725, 225);
  connect(previewCheck_, &QCheckBox::clicked, this, &LogBrowser::PreviewClicked);

  connect(MakeButton(this, QStringLiteral("okButton"), QStringLiteral("Ok"), 6585, 8730, 1200, 300),
          &QPushButton::clicked, this, &LogBrowser::PressOk);
  connect(MakeButton(this, QStringLiteral("cancelButton"), QStringLiteral("Cancel"), 5370, 8730, 1200, 300),
          &QPushButton::clicked, this, &LogBrowser::PressCancel);

  // ShowPreview writes the characters caption from the empty preview, so the plain "Characters:"
  // caption is set after it.
  summary_ = LogSummary{};
  preview_ = PreviewResult{};
  ShowPreview(preview_);
  logNameLabel_->setText(Q(summary_.name));
  logDateLabel_->setText(Q(summary_.date));
  logStartLabel_->setText(Q(summary_.initTime));
  charactersLabel_->setText(QStringLiteral("Characters:"));

  FillDrives();
  OpenDirectory(QDir::currentPath());
}

// --- drives and folders ---------------------------------------------------

void LogBrowser::FillDrives() {
  QStringList roots;
  // On Unix QDir::drives usually gives only "/", so mounted volumes that are valid and ready are
  // added. Duplicates are dropped and the rest sorted, so each root appears once.
  for (const QFileInfo& drive : QDir::drives()) roots << QDir::toNativeSeparators(drive.absoluteFilePath());
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    if (volume.isValid() && volume.isReady()) roots << QDir::toNativeSeparators(volume.rootPath());
  }
  roots.removeDuplicates();
  std::sort(roots.begin(), roots.end());
  drivesBox_->clear();
  drivesBox_->addItems(roots);
}

void LogBrowser::DriveChosen(int index) {
  const QString root = drivesBox_->itemText(index);
  // driveIndex_ is the box entry that OpenDirectory last matched, so a failed drive puts the box
  // back on it.
  if (!OpenDirectory(QDir::fromNativeSeparators(root))) {
    // A drive that cannot be read: keep the previous drive and folder.
    drivesBox_->setCurrentIndex(driveIndex_);
    ShowMessage(this, QStringLiteral("Cannot open ") + root);
  }
}

bool LogBrowser::OpenDirectory(const QString& dir) {
  const QFileInfo info(dir);
  // A folder needs the executable bit to be entered and listed on Unix. Returning here, before
  // dir_ changes, leaves every list as it was.
  if (!info.isDir() || !info.isReadable() || !info.isExecutable()) return false;
  dir_ = QDir::cleanPath(info.absoluteFilePath());
  FillDirectories();
  FillFiles();
  // The drive list follows the folder: the longest root it lies under.
  int best = -1;
  qsizetype bestLength = -1;
  for (int i = 0; i < drivesBox_->count(); ++i) {
    const QString root = QDir::fromNativeSeparators(drivesBox_->itemText(i));
    const QString withSlash = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    // Three ways count as lying under a root: the folder equals it, the folder starts with the
    // root plus a slash (compared case-insensitively), or the folder with a slash added equals the
    // root written with one. With roots "/" and "/mnt/data" and folder "/mnt/data/logs", both
    // match and the longer one (9 > 1) wins. When none match, best stays -1 and the box shows no
    // entry.
    if ((dir_ == root || dir_.startsWith(withSlash, Qt::CaseInsensitive) || dir_ + QLatin1Char('/') == withSlash) &&
        root.size() > bestLength) {
      best = i;
      bestLength = root.size();
    }
  }
  driveIndex_ = best;
  drivesBox_->setCurrentIndex(best);
  return true;
}

void LogBrowser::FillDirectories() {
  foldersList_->clear();
  // The folders from the root down to the current one, then its sub-folders.
  QStringList chain;
  QDir walk(dir_);
  chain.prepend(walk.absolutePath());
  while (walk.cdUp()) chain.prepend(walk.absolutePath());
  int depth = 0;
  for (const QString& path : chain) {
    // The root shows its full path in native separators; each deeper folder shows only its name,
    // indented two spaces per level. For "/home/a" the rows are "/", "  home" and "    a", and its
    // sub-folders get six spaces.
    const QString name = depth == 0 ? NativeDir(path) : QDir(path).dirName();
    auto* item = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + name, foldersList_);
    item->setData(Qt::UserRole, path);
    ++depth;
  }
  // The current folder is the last row of the chain, so it is the one selected.
  foldersList_->setCurrentRow(static_cast<int>(chain.size()) - 1);
  const QStringList subs = QDir(dir_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
  for (const QString& sub : subs) {
    auto* item = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + sub, foldersList_);
    item->setData(Qt::UserRole, QDir(dir_).filePath(sub));
  }
}

void LogBrowser::FillFiles() {
  QDir d(dir_);
  d.setNameFilters({QStringLiteral("*.log")});
  // Hidden and system files are included, so every file matching "*.log" is listed.
  d.setFilter(QDir::Files | QDir::Hidden | QDir::System);
  d.setSorting(QDir::Name | QDir::IgnoreCase);
  // Clearing and refilling would otherwise fire itemSelectionChanged and could start a pick by
  // itself.
  const QSignalBlocker block(filesList_);
  filesList_->clear();
  filesList_->addItems(d.entryList());
}

void LogBrowser::FilesSelectionChanged() {
  // Mouse clicks pick through itemClicked; here only the keyboard's moves.
  if (QApplication::mouseButtons() != Qt::NoButton || !filesList_->hasFocus()) return;
  PickSelection();
}

// --- the pick -------------------------------------------------------------

QString LogBrowser::chosenPath() const { return QFile::decodeName(QByteArray::fromStdString(state_.lastPickedPath)); }

std::string LogBrowser::PathOf(const QString& name) const {
  QString folder = NativeDir(dir_);
  const QString sep = QDir::separator();
  // A separator is added only when the folder lacks one, so the root "/" and "/var/log" both give
  // a single separator: "/var/log" and "a.log" make "/var/log/a.log".
  if (!folder.endsWith(sep)) folder += sep;
  return PathBytes(folder + name);
}

std::vector<std::string> LogBrowser::pickedPaths() const {
  // A multi-pick takes precedence for as long as pickedLogs_ is non-empty; otherwise the single
  // path recorded in the shared state is used.
  return pickedLogs_.empty() ? std::vector<std::string>{state_.lastPickedPath} : pickedLogs_;
}

void LogBrowser::PickSelection() {
  QStringList names;
  // Rows are read in list order, which is the case-insensitive name order set by FillFiles, so
  // PickSeveral receives names in that order.
  for (int row = 0; row < filesList_->count(); ++row) {
    if (filesList_->item(row)->isSelected()) names << filesList_->item(row)->text();
  }
  // A Ctrl-click that takes the last file out of the selection picks nothing.
  if (names.size() == 1) {
    Pick(names.front());
  } else if (names.size() > 1) {
    PickSeveral(names);
  }
}

void LogBrowser::PickAllLogs() {
  {
    // Blocking signals keeps selectAll from starting a keyboard pick of its own. The pick is then
    // made once from the full selection.
    const QSignalBlocker once(filesList_);
    filesList_->selectAll();
  }
  PickSelection();
  // This is set after PickSelection because Pick and PickSeveral clear the flag.
  pickedAllLogs_ = true;
}

void LogBrowser::Pick(const QString& name) {
  // Dropping the buffer makes the next preview, or Ok, read the newly picked log instead of the
  // old bytes.
  state_.DropBuffer();
  pickedLogs_.clear();
  pickedAllLogs_ = false;
  state_.lastPickedPath = PathOf(name);
  ShowPickSummary({state_.lastPickedPath});

  sizeLabel_->setText(QStringLiteral("Size: ") + Q(FileSizeText(FileSizeOf(state_.lastPickedPath))));
  // The previous summary is passed in and replaced by the result, and any message it carries is
  // shown just below.
  summary_ = ShowLogSummary(state_.lastPickedPath, summary_);
  logNameLabel_->setText(Q(summary_.name));
  logDateLabel_->setText(Q(summary_.date));
  logStartLabel_->setText(Q(summary_.initTime));
  if (!summary_.message.empty()) ShowMessage(this, Q(summary_.message));
  if (previewCheck_->isChecked()) RunPreview();
}

void LogBrowser::PickSeveral(const QStringList& names) {
  state_.DropBuffer();
  pickedLogs_.clear();
  pickedAllLogs_ = false;
  // state_.lastPickedPath is left as it was; pickedPaths() still returns this list because it is
  // non-empty.
  for (const QString& name : names) pickedLogs_.push_back(PathOf(name));
  // The single log's captions give way to the set's summary.
  summary_ = LogSummary{};
  sizeLabel_->setText(QStringLiteral("Size:"));
  logNameLabel_->setText(Q(summary_.name));
  logDateLabel_->setText(Q(summary_.date));
  logStartLabel_->setText(Q(summary_.initTime));
  ShowPickSummary(pickedLogs_);
  if (previewCheck_->isChecked()) RunPreview();
}

void LogBrowser::ShowPickSummary(const std::vector<std::string>& paths) {
  // The header of each file from its first bytes, ordered as the set orders them.
  constexpr std::size_t kHeadBytes = 4096;
  long long total = 0;
  std::vector<LogSetFile> logs;
  for (const std::string& path : paths) {
    // A negative size from FileSizeOf counts as zero toward the total.
    total += std::max(0LL, FileSizeOf(path));
    std::string head;
    // A file whose head cannot be read, or whose header is not valid, still counts in the number
    // and total size but never becomes First or Last.
    if (!ReadFileHead(path, kHeadBytes, head).ok) continue;
    const LogHeader header = ReadLogHeader(LogView(head));
    if (header.valid) logs.push_back({path, 0, 0, header});
  }
  // On an empty list both iterators are logs.end(), which `when` shows as "-". With ties,
  // minmax_element gives the earliest smallest and the latest largest element.
  const auto [first, last] = std::minmax_element(logs.begin(), logs.end(), [](const auto& a, const auto& b) {
    return LogSetPlaceOf(a.header, a.path) < LogSetPlaceOf(b.header, b.path);
  });
  const auto when = [&](const char* caption, auto it) {
    return QString::fromLatin1(caption) +
           (it == logs.end() ? QStringLiteral("-") : Q(it->header.date + " - " + it->header.time));
  };
  // The count is of every path given, not only the files whose header could be read.
  logsCountLabel_->setText(QStringLiteral("Logs: ") + QString::number(paths.size()));
  logsSizeLabel_->setText(QStringLiteral("Size: ") + Q(FileSizeText(total)));
  firstLogLabel_->setText(when("First: ", first));
  lastLogLabel_->setText(when("Last: ", last));
}

// --- preview and word search ----------------------------------------------

void LogBrowser::PreviewClicked() {
  // Toggling the preview first resets the mode to Chat and repeats any word search, and only then
  // runs or clears the preview.
  searchModeBox_->setCurrentIndex(0);
  modeIndex_ = 0;
  ModeClicked();
  if (previewCheck_->isChecked()) {
    RunPreview();
  } else {
    // Unticking keeps preview_ but puts its captions back through ResetPreviewCaptions.
    preview_ = ResetPreviewCaptions(preview_);
    ShowPreview(preview_);
  }
}

void LogBrowser::ModeClicked() {
  if (!searchWordEdit_->text().isEmpty()) RunWordSearch();
}

void LogBrowser::RunPreview() {
  // The buffer is read only when empty, which is after every pick. A cancelled read returns before
  // any caption changes. The left-out files are reported only when something was loaded after all.
  if (state_.Buffer().empty()) {
    // A big log or set shows its progress; cancelled, the captions stay as they were.
    progress_.Prepare(this, this, ProgressDialog::EndKind::Close);
    std::vector<LeftOutFile> leftOut;
    if (ReadLogsShowingProgress(pickedPaths(), state_.BufferToFill(), leftOut, progress_) == ReadOutcome::Cancelled) {
      return;
    }
    if (!leftOut.empty() && !state_.Buffer().empty()) ShowMessage(this, Q(LeftOutMessage(leftOut)));
  }
  charactersLabel_->setText(QStringLiteral("Characters: ") + QString::number(state_.Buffer().size()));
  // Index 0 means Chat and 1 means Player; -1, and so a typed mode text, means None.
  const auto mode = modeIndex_ == 0 ? SearchMode::Chat : modeIndex_ == 1 ? SearchMode::Player : SearchMode::None;
  progress_.Prepare(this, this, ProgressDialog::EndKind::Close);
  // The progress dialog is prepared again for the preview scan, and the previous result is passed
  // in and replaced by the new one.
  preview_ = PreviewLog(state_.View(), searchWordEdit_->text().toStdString(), mode, progress_, preview_);
  ShowPreview(preview_);
}

void LogBrowser::RunWordSearch() {
  // When the progress dialog is already showing, the search uses it without preparing it again,
  // and `owns` tells SearchWordInLog which case it is in. The previous answer and the mode box's
  // text are passed along as well.
  const bool owns = !progress_.isVisible();
  if (owns) progress_.Prepare(this, this, ProgressDialog::EndKind::Close);
  const std::string modeText = searchModeBox_->currentText().toStdString();
  const std::string answer = SearchWordInLog(state_.View(), searchWordEdit_->text().toStdString(), modeIndex_,
                                             progress_, owns, preview_.wordAnswer, modeText);
  preview_.wordAnswer = answer;
  wordAnswerLabel_->setText(Q(answer));
}

void LogBrowser::ShowPreview(const PreviewResult& r) {
  charactersLabel_->setText(Q(r.characters));
  // r.chat and r.entities must hold at least 7 and 4 entries, one for each label.
  for (std::size_t i = 0; i < chatCountLabels_.size(); ++i) chatCountLabels_[i]->setText(Q(r.chat[i]));
  for (std::size_t i = 0; i < entityLabels_.size(); ++i) entityLabels_[i]->setText(Q(r.entities[i]));
  adminCommandsList_->clear();
  for (const std::string& line : r.adminCommands) adminCommandsList_->addItem(Q(line));
  wordAnswerLabel_->setText(Q(r.wordAnswer));
}

// --- Ok and Cancel --------------------------------------------------------

bool LogBrowser::ReadTimeWindow() {
  // window_ is cleared first, so a refused or empty read leaves no window. The member pointers in
  // the table let one loop fill `since` or `until`. With From empty and To readable, window_ holds
  // only `until`, and `since` keeps its default.
  window_.reset();
  TimeWindow window;
  const struct {
    QLineEdit* edit;
    WindowEnd end;
    LogTime TimeWindow::*field;
    const char* name;
  } ends[] = {{fromEdit_, WindowEnd::kSince, &TimeWindow::since, "From"},
              {toEdit_, WindowEnd::kUntil, &TimeWindow::until, "To"}};
  bool any = false;
  for (const auto& e : ends) {
    const QString text = e.edit->text().trimmed();
    if (text.isEmpty()) continue;
    const std::optional<LogTime> time = ParseWindowTime(text.toStdString(), e.end);
    // The first unreadable end stops the loop: a message names the field, focus moves to it, and
    // Ok is refused.
    if (!time) {
      ShowMessage(this, QStringLiteral("%1: cannot read the time \"%2\"").arg(QString::fromLatin1(e.name), text));
      e.edit->setFocus();
      return false;
    }
    window.*e.field = *time;
    any = true;
  }
  if (any) window_ = window;
  return true;
}

void LogBrowser::PressOk() {
  // The dialog is hidden, disabled and announced only when the time fields can be read.
  if (!ReadTimeWindow()) return;
  hide();
  setEnabled(false);
  emit okPressed();
}

void LogBrowser::PressCancel() {
  // Cancel neither hides nor closes the dialog; it only empties a loaded buffer and tells the main
  // window.
  if (!state_.Buffer().empty()) state_.DropBuffer();
  emit cancelPressed();
}

bool LogBrowser::eventFilter(QObject* watched, QEvent* e) {
  if (watched == searchWordEdit_ && e->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(e);
    // Return or Enter with a word present runs the search and is consumed, so the key goes no
    // further and does not also reach the dialog. With an empty field the key takes its usual
    // path.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !searchWordEdit_->text().isEmpty()) {
      RunWordSearch();
      return true;
    }
  }
  return FixedDialog::eventFilter(watched, e);
}

}  // namespace quillet::app
