#include "app/report_detail.h"

#include <QLabel>
#include <QPlainTextEdit>

#include "app/text_codec.h"
#include "chat/chat.h"

namespace quillet::app {

namespace {

// True when `text` has a run of more than `limit` characters without a blank.
// Breaking such a word only at word boundaries costs the text layout time that
// grows with the square of its length: a message of a few megabytes without a
// blank (a damaged log) would keep the window from ever appearing.
bool HasLongWord(const QString& text, qsizetype limit = 1000) {
  qsizetype run = 0;
  for (const QChar c : text) {
    run = c.isSpace() ? 0 : run + 1;
    if (run > limit) return true;
  }
  return false;
}

}  // namespace

DetailWindow::DetailWindow() : ReportWindow("Form7", 6765, 2430) {
  heading_ = AddHeading(QString(), 120, 120, 6465, 270);
  heading_->setFrameShape(QFrame::Box);
  heading_->setForegroundRole(QPalette::WindowText);

  text_ = new QPlainTextEdit(this);
  text_->setObjectName(QStringLiteral("Text1"));
  text_->setReadOnly(true);
  UseButtonFace(text_);
  Place(text_, 120, 450, 6480, 1500);

  opener_flag_ = new QLabel(this);
  opener_flag_->setObjectName(QStringLiteral("Label2"));
  opener_flag_->hide();

  PlaceClose(5400, 2040, 1200, 285);
  connect(this, &ReportWindow::closed, this, &DetailWindow::OnClosed);
}

QString DetailWindow::openerFlag() const { return opener_flag_->text(); }

void DetailWindow::Fill(const std::string& heading, const std::string& text) {
  heading_->setText(DisplayText(heading));  // already between "<  " and "  >"
  const QString shown = DisplayText(text);
  if (HasLongWord(shown)) text_->setWordWrapMode(QTextOption::WrapAnywhere);
  text_->setPlainText(shown);
}

DetailWindow* DetailWindow::OpenForResultLine(std::string_view line, QWidget* mainWindow) {
  const LineDetail d = SplitResultLine(line);
  if (!d.found) return nullptr;
  auto* w = new DetailWindow;
  w->Fill(d.heading, d.text);
  w->opener_flag_->setText(QStringLiteral("1"));
  w->main_window_ = mainWindow;
  w->setEnabled(true);
  w->show();
  if (mainWindow != nullptr) mainWindow->setEnabled(false);
  return w;
}

DetailWindow* DetailWindow::OpenForAmxLine(std::string_view line, QWidget* amxWindow) {
  const LineDetail d = SplitAmxLine(line);
  if (!d.found) return nullptr;
  auto* w = new DetailWindow;
  w->Fill(d.heading, d.text);
  w->setEnabled(true);
  w->show();
  w->opener_flag_->setText(QStringLiteral("4"));
  w->amx_window_ = amxWindow;
  if (amxWindow != nullptr) amxWindow->setEnabled(false);
  return w;
}

void DetailWindow::OnClosed() {
  const QString flag = openerFlag();
  if (flag == QStringLiteral("1")) {
    if (main_window_) main_window_->setEnabled(true);
  } else if (flag == QStringLiteral("4")) {
    if (amx_window_) amx_window_->setEnabled(true);
  }
}

}  // namespace quillet::app
