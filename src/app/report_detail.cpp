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

DetailWindow::DetailWindow() : ReportWindow("lineDetailWindow", 6765, 2430) {
  heading_ = AddHeading(QString(), 120, 120, 6465, 270);
  heading_->setFrameShape(QFrame::Box);
  heading_->setForegroundRole(QPalette::WindowText);

  text_ = new QPlainTextEdit(this);
  text_->setObjectName(QStringLiteral("messageText"));
  text_->setReadOnly(true);
  UseButtonFace(text_);
  Place(text_, 120, 450, 6480, 1500);

  PlaceClose(5400, 2040, 1200, 285);
  connect(this, &ReportWindow::closed, this, [this] {
    if (opener_) opener_->setEnabled(true);
  });
}

void DetailWindow::Fill(const std::string& heading, const std::string& text) {
  heading_->setText(DisplayText(heading));  // already between "<  " and "  >"
  const QString shown = DisplayText(text);
  if (HasLongWord(shown)) text_->setWordWrapMode(QTextOption::WrapAnywhere);
  text_->setPlainText(shown);
}

DetailWindow* DetailWindow::Open(const LineDetail& detail, QWidget* opener) {
  if (!detail.found) return nullptr;
  auto* w = new DetailWindow;
  w->Fill(detail.heading, detail.text);
  w->opener_ = opener;
  w->setEnabled(true);
  w->show();
  if (opener != nullptr) opener->setEnabled(false);
  return w;
}

DetailWindow* DetailWindow::OpenForResultLine(std::string_view line, QWidget* mainWindow) {
  return Open(SplitResultLine(line), mainWindow);
}

DetailWindow* DetailWindow::OpenForAmxLine(std::string_view line, QWidget* amxWindow) {
  return Open(SplitAmxLine(line), amxWindow);
}

}  // namespace quillet::app
