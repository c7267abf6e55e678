#include "app/log_browser.h"

#include <algorithm>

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

#include "app/progress_dialog.h"
#include "logio/file_io.h"

namespace quillet::app {
namespace {

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, int l, int t, int w, int h) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  Place(label, l, t, w, h);
  return label;
}

void WhiteList(QListWidget* list) {
  QPalette p = list->palette();
  p.setColor(QPalette::Base, Qt::white);
  p.setColor(QPalette::Text, Qt::black);
  list->setPalette(p);
}

QString Q(const std::string& bytes) { return DisplayText(bytes); }

std::string PathBytes(const QString& path) { return QFile::encodeName(path).toStdString(); }

// The folder text as the lists show it, in the platform's separators.
QString NativeDir(const QString& dir) { return QDir::toNativeSeparators(dir); }

}  // namespace

LogBrowser::LogBrowser(AppState& state, ProgressDialog& progress, QWidget* parent)
    : FixedDialog(QStringLiteral("Form3"), 7935, 9165, parent), state_(state), progress_(progress) {
  auto* heading = MakeLabel(this, QStringLiteral("Label6"), QStringLiteral("<   CS LOGS  >"), 150, 120, 7620, 270);
  heading->setAlignment(Qt::AlignCenter);
  heading->setFrameShape(QFrame::Box);
  heading->setFont(UiFont(9.75));

  dir1_ = new QListWidget(this);
  dir1_->setObjectName(QStringLiteral("Dir1"));
  WhiteList(dir1_);
  Place(dir1_, 135, 510, 3855, 4815);
  connect(dir1_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    const QString target = item->data(Qt::UserRole).toString();
    if (!OpenDirectory(target)) ShowMessage(this, QStringLiteral("Cannot open ") + NativeDir(target));
  });

  file1_ = new QListWidget(this);
  file1_->setObjectName(QStringLiteral("File1"));
  WhiteList(file1_);
  Place(file1_, 4110, 540, 3690, 4770);
  // A click picks the file under the mouse (again, too); the arrow keys pick
  // the file they move to.
  connect(file1_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { Pick(item->text()); });
  connect(file1_, &QListWidget::currentRowChanged, this, &LogBrowser::FilesCurrentRowChanged);

  drive1_ = new QComboBox(this);
  drive1_->setObjectName(QStringLiteral("Drive1"));
  Place(drive1_, 135, 5415, 3870, 315);
  connect(drive1_, &QComboBox::activated, this, &LogBrowser::DriveChosen);

  auto* frame7 = MakeFrame(this, QStringLiteral("Frame7"), QString(), 4125, 5295, 3675, 510);
  size_ = MakeLabel(frame7, QStringLiteral("Label5_0"), QStringLiteral("Size:"), 75, 180, 1650, 255);
  characters_ = MakeLabel(frame7, QStringLiteral("Label5_1"), QStringLiteral("Characters:"), 1815, 180, 1785, 255);

  auto* frame1 = MakeFrame(this, QStringLiteral("Frame1"), QString(), 150, 5835, 7650, 2775);
  auto* frame5 = MakeFrame(frame1, QStringLiteral("Frame5"), QString(), 150, 150, 2520, 945);
  const int summaryTops[3] = {165, 405, 645};
  const int summaryWidths[3] = {2085, 2055, 2085};
  for (int i = 0; i < 3; ++i) {
    summaryLabels_[i] = MakeLabel(frame5, QStringLiteral("Label1_%1").arg(i), QString(), 90, summaryTops[i],
                                  summaryWidths[i], 240);
  }

  // The chat counters in two columns: 0, 2, 4, 6 on the left, 1, 3, 5 on the
  // right; the last one, the longest, has the row to itself.
  auto* frame2 = MakeFrame(frame1, QStringLiteral("Frame2"), QStringLiteral("Chat: "), 135, 1110, 2520, 1530);
  for (int i = 0; i < 7; ++i) {
    const int row = i / 2;
    const bool right = i % 2 == 1;
    const int width = i == 6 ? 2340 : (right ? 1140 : 1170);
    chatLabels_[i] = MakeLabel(frame2, QStringLiteral("Label2_%1").arg(i), QString(), right ? 1290 : 90,
                               270 + row * 300, width, 255);
  }

  auto* frame3 = MakeFrame(frame1, QStringLiteral("Frame3"), QStringLiteral("Entities: "), 2760, 150, 2535, 945);
  for (int i = 0; i < 4; ++i) {
    const bool right = i % 2 == 1;
    entityLabels_[i] = MakeLabel(frame3, QStringLiteral("Label3_%1").arg(i), QString(), right ? 1170 : 90,
                                 270 + (i / 2) * 315, right ? 1320 : 1065, 255);
  }

  auto* frame4 = MakeFrame(frame1, QStringLiteral("Frame4"), QStringLiteral("Admin Commands: "), 5400, 150, 2100, 2490);
  adminList_ = new QListWidget(frame4);
  adminList_->setObjectName(QStringLiteral("List1"));
  Place(adminList_, 90, 270, 1920, 2130);

  auto* frame6 = MakeFrame(frame1, QStringLiteral("Frame6"), QStringLiteral("Content:"), 2745, 1110, 2550, 1530);
  answer_ = MakeLabel(frame6, QStringLiteral("Label4"), QString::fromLatin1(kWordAnswerDesign.data(),
                                                                            static_cast<qsizetype>(kWordAnswerDesign.size())),
                      105, 270, 2340, 255);
  word_ = new QLineEdit(frame6);
  word_->setObjectName(QStringLiteral("Text1"));
  Place(word_, 105, 600, 2340, 315);
  word_->installEventFilter(this);
  mode_ = new QComboBox(frame6);
  mode_->setObjectName(QStringLiteral("Combo1"));
  mode_->setEditable(true);
  mode_->setInsertPolicy(QComboBox::NoInsert);
  mode_->addItems({QStringLiteral("Chat"), QStringLiteral("Player")});
  mode_->setCurrentIndex(-1);
  Place(mode_, 105, 1050, 2340, 315);
  connect(mode_, &QComboBox::activated, this, [this](int index) {
    modeIndex_ = index;
    ModeClicked();
  });
  connect(mode_->lineEdit(), &QLineEdit::textEdited, this, [this] { modeIndex_ = -1; });

  previewBox_ = new QCheckBox(QStringLiteral("Preview Data"), this);
  previewBox_->setObjectName(QStringLiteral("Check1"));
  Place(previewBox_, 150, 8790, 1725, 225);
  connect(previewBox_, &QCheckBox::clicked, this, &LogBrowser::PreviewClicked);

  auto* ok = new QPushButton(QStringLiteral("Ok"), this);
  ok->setObjectName(QStringLiteral("Command1_1"));
  ok->setAutoDefault(false);
  Place(ok, 6585, 8730, 1200, 300);
  connect(ok, &QPushButton::clicked, this, &LogBrowser::PressOk);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("Command1_0"));
  cancel->setAutoDefault(false);
  Place(cancel, 5370, 8730, 1200, 300);
  connect(cancel, &QPushButton::clicked, this, &LogBrowser::PressCancel);

  summary_ = LogSummary{};
  preview_ = PreviewResult{};
  ShowPreview(preview_);
  summaryLabels_[0]->setText(Q(summary_.name));
  summaryLabels_[1]->setText(Q(summary_.date));
  summaryLabels_[2]->setText(Q(summary_.initTime));
  characters_->setText(QStringLiteral("Characters:"));

  FillDrives();
  OpenDirectory(QDir::currentPath());
}

// --- drives and folders ---------------------------------------------------

void LogBrowser::FillDrives() {
  QStringList roots;
  for (const QFileInfo& drive : QDir::drives()) roots << QDir::toNativeSeparators(drive.absoluteFilePath());
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    if (volume.isValid() && volume.isReady()) roots << QDir::toNativeSeparators(volume.rootPath());
  }
  roots.removeDuplicates();
  std::sort(roots.begin(), roots.end());
  drive1_->clear();
  drive1_->addItems(roots);
}

void LogBrowser::DriveChosen(int index) {
  const QString root = drive1_->itemText(index);
  if (!OpenDirectory(QDir::fromNativeSeparators(root))) {
    // A drive that cannot be read: keep the previous drive and folder.
    drive1_->setCurrentIndex(driveIndex_);
    ShowMessage(this, QStringLiteral("Cannot open ") + root);
  }
}

bool LogBrowser::OpenDirectory(const QString& dir) {
  const QFileInfo info(dir);
  if (!info.isDir() || !info.isReadable() || !info.isExecutable()) return false;
  dir_ = QDir::cleanPath(info.absoluteFilePath());
  FillDirectories();
  FillFiles();
  // The drive list follows the folder: the longest root it lies under.
  int best = -1;
  qsizetype bestLength = -1;
  for (int i = 0; i < drive1_->count(); ++i) {
    const QString root = QDir::fromNativeSeparators(drive1_->itemText(i));
    const QString withSlash = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    if ((dir_ == root || dir_.startsWith(withSlash, Qt::CaseInsensitive) || dir_ + QLatin1Char('/') == withSlash) &&
        root.size() > bestLength) {
      best = i;
      bestLength = root.size();
    }
  }
  driveIndex_ = best;
  drive1_->setCurrentIndex(best);
  return true;
}

void LogBrowser::FillDirectories() {
  dir1_->clear();
  // The folders from the root down to the current one, then its sub-folders.
  QStringList chain;
  QDir walk(dir_);
  chain.prepend(walk.absolutePath());
  while (walk.cdUp()) chain.prepend(walk.absolutePath());
  int depth = 0;
  for (const QString& path : chain) {
    const QString name = depth == 0 ? NativeDir(path) : QDir(path).dirName();
    auto* item = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + name, dir1_);
    item->setData(Qt::UserRole, path);
    ++depth;
  }
  dir1_->setCurrentRow(static_cast<int>(chain.size()) - 1);
  const QStringList subs = QDir(dir_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
  for (const QString& sub : subs) {
    auto* item = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + sub, dir1_);
    item->setData(Qt::UserRole, QDir(dir_).filePath(sub));
  }
}

void LogBrowser::FillFiles() {
  QDir d(dir_);
  d.setNameFilters({QStringLiteral("*.log")});
  d.setFilter(QDir::Files | QDir::Hidden | QDir::System);
  d.setSorting(QDir::Name | QDir::IgnoreCase);
  const QSignalBlocker block(file1_);
  file1_->clear();
  file1_->addItems(d.entryList());
}

void LogBrowser::FilesCurrentRowChanged(int row) {
  // Mouse clicks pick through itemClicked; here only the keyboard's moves.
  if (row < 0 || QApplication::mouseButtons() != Qt::NoButton) return;
  if (!file1_->hasFocus()) return;
  Pick(file1_->item(row)->text());
}

// --- the pick -------------------------------------------------------------

QString LogBrowser::chosenPath() const { return QFile::decodeName(QByteArray::fromStdString(state_.lastPickedPath)); }

void LogBrowser::Pick(const QString& name) {
  state_.DropBuffer();
  QString folder = NativeDir(dir_);
  const QString sep = QDir::separator();
  if (!folder.endsWith(sep)) folder += sep;
  state_.lastPickedPath = PathBytes(folder + name);

  size_->setText(QStringLiteral("Size: ") + Q(FileSizeText(FileSizeOf(state_.lastPickedPath))));
  summary_ = ShowLogSummary(state_.lastPickedPath, summary_);
  summaryLabels_[0]->setText(Q(summary_.name));
  summaryLabels_[1]->setText(Q(summary_.date));
  summaryLabels_[2]->setText(Q(summary_.initTime));
  if (!summary_.message.empty()) ShowMessage(this, Q(summary_.message));
  if (previewBox_->isChecked()) RunPreview();
}

// --- preview and word search ----------------------------------------------

void LogBrowser::PreviewClicked() {
  mode_->setCurrentIndex(0);
  modeIndex_ = 0;
  ModeClicked();
  if (previewBox_->isChecked()) {
    RunPreview();
  } else {
    preview_ = ResetPreviewCaptions(preview_);
    ShowPreview(preview_);
  }
}

void LogBrowser::ModeClicked() {
  if (!word_->text().isEmpty()) RunWordSearch();
}

void LogBrowser::RunPreview() {
  if (state_.Buffer().empty()) LoadTextFile(state_.BufferToFill(), state_.lastPickedPath, false);
  characters_->setText(QStringLiteral("Characters: ") + QString::number(state_.Buffer().size()));
  const auto mode = modeIndex_ == 0 ? SearchMode::Chat : modeIndex_ == 1 ? SearchMode::Player : SearchMode::None;
  progress_.Prepare(this, this, ProgressDialog::EndKind::Close);
  preview_ = PreviewLog(state_.View(), word_->text().toStdString(), mode, progress_, preview_);
  ShowPreview(preview_);
}

void LogBrowser::RunWordSearch() {
  const bool owns = !progress_.isVisible();
  if (owns) progress_.Prepare(this, this, ProgressDialog::EndKind::Close);
  const std::string modeText = mode_->currentText().toStdString();
  const std::string answer =
      SearchWordInLog(state_.View(), word_->text().toStdString(), modeIndex_, progress_, owns, preview_.wordAnswer, modeText);
  preview_.wordAnswer = answer;
  answer_->setText(Q(answer));
}

void LogBrowser::ShowPreview(const PreviewResult& r) {
  characters_->setText(Q(r.characters));
  for (int i = 0; i < 7; ++i) chatLabels_[i]->setText(Q(r.chat[static_cast<std::size_t>(i)]));
  for (int i = 0; i < 4; ++i) entityLabels_[i]->setText(Q(r.entities[static_cast<std::size_t>(i)]));
  adminList_->clear();
  for (const std::string& line : r.adminCommands) adminList_->addItem(Q(line));
  answer_->setText(Q(r.wordAnswer));
}

// --- Ok and Cancel --------------------------------------------------------

void LogBrowser::PressOk() {
  hide();
  setEnabled(false);
  emit okPressed();
}

void LogBrowser::PressCancel() {
  if (!state_.Buffer().empty()) state_.DropBuffer();
  emit cancelPressed();
}

bool LogBrowser::eventFilter(QObject* watched, QEvent* e) {
  if (watched == word_ && e->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(e);
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !word_->text().isEmpty()) {
      RunWordSearch();
      return true;
    }
  }
  return FixedDialog::eventFilter(watched, e);
}

}  // namespace quillet::app
