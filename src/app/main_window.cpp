#include "app/main_window.h"

#include <algorithm>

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

#include "app/credits_window.h"
#include "app/list_model.h"
#include "app/log_browser.h"
#include "app/progress_dialog.h"
#include "app/window_kit.h"
#include "chat/chat.h"
#include "logio/file_io.h"
#include "logio/header.h"
#include "reports/player_finder.h"
#include "shell/encoding.h"

namespace quillet::app {
namespace {

QString Q(const std::string& bytes) { return DisplayText(bytes); }

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, int l, int t, int w, int h) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setAutoDefault(false);
  Place(b, l, t, w, h);
  return b;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, int l, int t, int w, int h) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(QString::fromLatin1(name));
  Place(label, l, t, w, h);
  return label;
}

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
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Toveld CS Tools") + QString(78, QLatin1Char(' ')) + QStringLiteral("Quillet"));
  setFont(UiFont());
  // The controls' places are given inside the window's client area.
  resize(Px(12420), Px(9645));

  list1_ = MakeList(this, "List1", 135, 90, 8985, 9030);
  list1_->setSelectionMode(QAbstractItemView::SingleSelection);
  resultsModel_ = new LinesModel(&state_.results, this);
  list1_->setModel(resultsModel_);
  connect(list1_, &QListView::doubleClicked, this, [this] {
    const QModelIndexList rows = list1_->selectionModel()->selectedRows();
    emit resultLineActivated(rows.isEmpty() ? -1 : rows.first().row());
  });

  list2_ = MakeList(this, "List2", 9255, 105, 3045, 4350);
  list2_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list2_->setToolTip(QStringLiteral("Tip: Doble Click para info sobre el player."));
  playersModel_ = new PlayersModel(&state_.players, this);
  list2_->setModel(playersModel_);
  connect(list2_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &MainWindow::SyncPlayerSelection);
  connect(playersModel_, &QAbstractItemModel::modelReset, this, &MainWindow::SyncPlayerSelection);
  connect(list2_, &QListView::doubleClicked, this, [this] {
    if (!state_.logValid) return;
    const QModelIndex current = list2_->currentIndex();
    emit playerActivated(current.isValid() ? current.row() : -1);
  });

  connect(MakeButton(this, "Command3", QStringLiteral("Decode Chat"), 10950, 4560, 1350, 315), &QPushButton::clicked,
          this, &MainWindow::DecodeChatCommand);

  auto* frame3 = MakeFrame(this, QStringLiteral("Frame3"), QStringLiteral("Options:"), 9255, 4935, 3045, 1125);
  connect(MakeButton(frame3, "Command5", QStringLiteral("Server Vars"), 135, 210, 1425, 240), &QPushButton::clicked,
          this, [this] {
            if (state_.logValid) emit serverVarsRequested();
          });
  connect(MakeButton(frame3, "Command4", QStringLiteral("View Amx_Chat"), 1590, 210, 1365, 240),
          &QPushButton::clicked, this, [this] {
            if (state_.logValid) emit viewAmxChatRequested();
          });
  MakeButton(frame3, "Command6", QStringLiteral("Player Events"), 135, 495, 1425, 240);
  MakeButton(frame3, "Command7", QStringLiteral("Admin Events"), 1590, 495, 1365, 240);
  connect(MakeButton(frame3, "Command8", QStringLiteral("Scores Table"), 135, 780, 1425, 240), &QPushButton::clicked,
          this, &MainWindow::scoresTableRequested);
  MakeButton(frame3, "Command9", QString(), 1590, 780, 1365, 240);

  auto* frame1 = MakeFrame(this, QStringLiteral("Frame1"), QStringLiteral("Info:"), 9255, 6105, 3045, 1440);
  label1_ = MakeLabel(frame1, "Label1", QStringLiteral("Date:"), 120, 255, 2790, 225);
  label2_ = MakeLabel(frame1, "Label2", QStringLiteral("Time:"), 120, 525, 2790, 225);
  label4_ = MakeLabel(frame1, "Label4", QStringLiteral("Players:"), 120, 795, 2820, 300);
  MakeLabel(frame1, "Label3", QStringLiteral("Scores:"), 120, 1080, 2760, 285);

  auto* frame2 = MakeFrame(this, QStringLiteral("Frame2"), QStringLiteral("Filter:"), 9255, 7605, 3030, 1920);
  struct Box {
    const char* name;
    const char* caption;
    int l, t, w, h;
  };
  const Box boxes[6] = {
      {"Check1", "say", 135, 300, 960, 270},      {"Check2", "say_team", 840, 255, 1035, 375},
      {"Check3", "Tsay", 135, 675, 690, 375},     {"Check4", "Csay", 1995, 255, 690, 375},
      {"Check5", "Psay", 1995, 675, 705, 375},    {"Check6", "Server", 840, 675, 900, 375},
  };
  for (int i = 0; i < 6; ++i) {
    auto* check = new QCheckBox(QString::fromLatin1(boxes[i].caption), frame2);
    check->setObjectName(QString::fromLatin1(boxes[i].name));
    Place(check, boxes[i].l, boxes[i].t, boxes[i].w, boxes[i].h);
    checks_[i] = check;
    connect(check, &QCheckBox::toggled, this, [this, i](bool on) { state_.filters.hide[static_cast<std::size_t>(i)] = on; });
  }
  // Tab order as the boxes stand: say, say_team, Csay, then Tsay, Server, Psay.
  checks_[1]->raise();
  MakeLabel(frame2, "Label5", QStringLiteral("Find Word:"), 150, 1170, 2745, 255);
  text2_ = new QLineEdit(frame2);
  text2_->setObjectName(QStringLiteral("Text2"));
  Place(text2_, 135, 1470, 2745, 330);

  connect(MakeButton(this, "Command2", QStringLiteral("Save"), 120, 9255, 1200, 285), &QPushButton::clicked, this,
          &MainWindow::SaveResults);
  text3_ = new QLineEdit(this);
  text3_->setObjectName(QStringLiteral("Text3"));
  Place(text3_, 2100, 9240, 5145, 315);
  text3_->installEventFilter(this);
  connect(MakeButton(this, "Command1", QStringLiteral("Open Log"), 7905, 9255, 1200, 285), &QPushButton::clicked,
          this, &MainWindow::OpenLog);

  // The hidden stores: log date, log time and the log-valid flag.
  label6_ = MakeLabel(this, "Label6", QString(), 0, 0, 0, 0);
  label7_ = MakeLabel(this, "Label7", QString(), 0, 0, 0, 0);
  label8_ = MakeLabel(this, "Label8", QStringLiteral("0"), 0, 0, 0, 0);
  label6_->hide();
  label7_->hide();
  label8_->hide();

  // Start-up: no log yet.
  state_.logValid = false;
  RefreshCaptions();
}

MainWindow::~MainWindow() {
  if (browser_) delete browser_.data();
  if (credits_) delete credits_.data();
}

QListView* MainWindow::List(const char* name) const { return findChild<QListView*>(QString::fromLatin1(name)); }

void MainWindow::RefreshCaptions() {
  label1_->setText(Q(state_.dateCaption));
  label2_->setText(Q(state_.timeCaption));
  label4_->setText(Q(state_.playersCaption));
  label6_->setText(Q(state_.logDate));
  label7_->setText(Q(state_.logTime));
  label8_->setText(state_.logValid ? QStringLiteral("1") : QStringLiteral("0"));
}

void MainWindow::RefreshFromState() {
  resultsModel_->Reset();
  resultsModel_->Sync();
  playersModel_->Reset();
  for (int i = 0; i < 6; ++i) {
    const QSignalBlocker block(checks_[i]);
    checks_[i]->setChecked(state_.filters.hide[static_cast<std::size_t>(i)]);
  }
  RefreshCaptions();
}

void MainWindow::SyncPlayerSelection() {
  state_.players.ClearSelection();
  const QItemSelection selection = list2_->selectionModel()->selection();
  for (const QItemSelectionRange& range : selection) {
    for (int row = range.top(); row <= range.bottom(); ++row) {
      if (row >= 0 && static_cast<std::size_t>(row) < state_.players.size()) {
        state_.players.SetSelected(static_cast<std::size_t>(row), true);
      }
    }
  }
}

void MainWindow::SetPlayersCaption(std::string caption) {
  state_.playersCaption = std::move(caption);
  label4_->setText(Q(state_.playersCaption));
}

// --- Open Log -------------------------------------------------------------

void MainWindow::OpenLog() {
  state_.ResetForOpen();
  resultsModel_->Reset();
  playersModel_->Reset();
  for (QCheckBox* check : checks_) check->setChecked(false);
  text2_->clear();
  RefreshCaptions();

  if (browser_) delete browser_.data();
  browser_ = new LogBrowser(state_, *progress_);
  connect(browser_, &LogBrowser::okPressed, this, [this] { FinishOpen(true); });
  connect(browser_, &LogBrowser::cancelPressed, this, [this] { FinishOpen(false); });
  browser_->setEnabled(true);
  browser_->show();
  setEnabled(false);
}

void MainWindow::FinishOpen(bool ok) {
  if (ok) {
    if (state_.Buffer().empty()) LoadTextFile(state_.BufferToFill(), state_.lastPickedPath, false);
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
    }
    RefreshCaptions();
    if (state_.logValid) {
      // The Info label counts the players once the scan has shown a step.
      RowNews news(list2_);
      progress_->Prepare(this, this, ProgressDialog::EndKind::Hide, [this, &news] {
        if (news.Due(playersModel_->shownRows())) playersModel_->Sync();
        if (progress_->shownSinceBegin()) SetPlayersCaption("Players: " + std::to_string(state_.players.size()));
      });
      FindPlayers(state_.View(), state_.players, *progress_);
      playersModel_->Sync();
    }
  }
  setEnabled(true);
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
  if (savePrompt_) return savePrompt_();
  QFileDialog dialog(this);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter(QStringLiteral("Cs Logs(*.log)"));
  dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
  dialog.selectFile(QString());
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty() || QFileInfo(files.first()).fileName().isEmpty()) return {};
  return files.first();
}

void MainWindow::SaveResults() {
  if (!state_.logValid) return;
  const QString path = AskSavePath();
  if (path.isEmpty()) return;
  const FileResult r = WriteLines(state_.results, QFile::encodeName(path).toStdString());
  if (!r.ok) {
    ShowMessage(this, QStringLiteral("Cannot save \"%1\": %2").arg(QDir::toNativeSeparators(path), Q(r.error)));
  }
}

// --- Decode Chat ----------------------------------------------------------

void MainWindow::DecodeChatCommand() {
  if (!state_.logValid) return;
  if (!state_.players.AnySelected()) return;  // the decoder does nothing at all
  for (int i = 0; i < 6; ++i) state_.filters.hide[static_cast<std::size_t>(i)] = checks_[i]->isChecked();
  list1_->selectionModel()->clear();
  resultsModel_->Reset();
  RowNews news(list1_);
  progress_->Prepare(this, this, ProgressDialog::EndKind::Hide, [this, &news] {
    if (news.Due(resultsModel_->shownRows())) resultsModel_->Sync();
  });
  state_.filters.findWord = text2_->text().toStdString();
  DecodeChat(state_.ViewFor(kChatHitPhrase), state_.players, state_.filters, state_.results, *progress_);
  resultsModel_->Sync();
}

// --- find in the result list ----------------------------------------------

void MainWindow::FindInResults() {
  QItemSelectionModel* sel = list1_->selectionModel();
  const QModelIndexList selected = sel->selectedRows();
  const Index start = selected.isEmpty() ? 0 : selected.first().row() + 1;
  // An item matches when it holds one of the typed text's byte forms.
  const NoCaseNeedles text(ByteFormsOf(text3_->text().toStdString()));
  Index found = FindInList(start, state_.results, text);
  if (found < 0) {
    sel->clear();
    found = FindInList(0, state_.results, text);
    if (found < 0) return;
  }
  const QModelIndex index = resultsModel_->index(static_cast<int>(found));
  sel->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  list1_->scrollTo(index);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* e) {
  if (watched == text3_ && e->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(e);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      FindInResults();
      return true;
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
  if (!credits_) credits_ = new CreditsWindow();
  credits_->setEnabled(true);
  credits_->show();
  e->accept();
}

}  // namespace quillet::app
