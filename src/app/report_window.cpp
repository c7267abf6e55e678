/*
 * Supplies the list-box and colour helpers and the two report window bases. ReportWindow deletes
 * itself on close and owns a Close button that emits closed before closing. LinesReportWindow adds
 * a heading and one list whose LinesModel reads lines_, which ShowLines replaces and AddLines
 * extends.
 */
#include "app/report_window.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QListView>
#include <QPalette>
#include <QPushButton>
#include <iterator>
#include <utility>

#include "app/list_model.h"

namespace quillet::app {

QListView* AddReportList(QWidget* parent, const char* objectName, QAbstractItemModel* model) {
  auto* list = new QListView(parent);
  list->setObjectName(QString::fromLatin1(objectName));
  // With uniform item sizes the view does not measure each row, which keeps very long lists fast.
  list->setUniformItemSizes(true);
  list->setItemDelegate(new TextRowDelegate(list));
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setModel(model);
  return list;
}

void UseButtonFace(QWidget* w) {
  QPalette pal = w->palette();
  // Base is the background of item views and text edits, so copying Button into it gives them the
  // button face.
  pal.setColor(QPalette::Base, pal.color(QPalette::Button));
  w->setPalette(pal);
}

ReportWindow::ReportWindow(const char* objectName, int widthTwips, int heightTwips)
    : FixedDialog(QString::fromLatin1(objectName), widthTwips, heightTwips) {
  setAttribute(Qt::WA_DeleteOnClose);
  // Created at zero size; each subclass places it through PlaceClose.
  close_ = MakeButton(this, QStringLiteral("closeButton"), QStringLiteral("Close"), 0, 0, 0, 0);
  connect(close_, &QPushButton::clicked, this, &ReportWindow::OnClose);
}

QLabel* ReportWindow::AddHeading(const QString& text, int left, int top, int width, int height) {
  // The window system names the window by its heading, without the brackets.
  QString title = text;
  // Example: "<  PLAYER INFO  >" loses its brackets, and simplified then leaves "PLAYER INFO".
  title.remove(QLatin1Char('<')).remove(QLatin1Char('>'));
  setWindowTitle(title.simplified());
  auto* label = MakeLabel(this, QStringLiteral("headingLabel"), text, left, top, width, height);
  label->setAlignment(Qt::AlignCenter);
  label->setFrameShape(QFrame::Box);
  label->setFrameShadow(QFrame::Plain);
  label->setAutoFillBackground(false);
  label->setFont(UiFont(9.75));
  return label;
}

void ReportWindow::PlaceClose(int left, int top, int width, int height) { Place(close_, left, top, width, height); }

void ReportWindow::OnClose() {
  // closed is emitted before the close, while the window is still whole for its receivers.
  emit closed();
  CloseFixed(this);  // deleted on close
}

LinesReportWindow::LinesReportWindow(const char* objectName, int widthTwips, int heightTwips, const QString& heading,
                                     int innerWidthTwips, int listHeightTwips, int closeTopTwips)
    : ReportWindow(objectName, widthTwips, heightTwips) {
  AddHeading(heading, 120, 120, innerWidthTwips, 300);
  model_ = new LinesModel(&lines_, this);
  list_ = AddReportList(this, "linesList", model_);
  Place(list_, 120, 540, innerWidthTwips, listHeightTwips);
  // The button's right edge lines up with the list's right edge at 120 + innerWidthTwips.
  PlaceClose(120 + innerWidthTwips - 1200, closeTopTwips, 1200, 315);
}

void LinesReportWindow::ShowLines(std::vector<std::string> lines) {
  lines_ = std::move(lines);
  model_->Reset();
  model_->Sync();
}

void LinesReportWindow::AddLines(std::vector<std::string> lines) {
  // Empty input returns early, so the list is not synced when nothing changed.
  if (lines.empty()) return;
  lines_.insert(lines_.end(), std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()));
  SyncFollowingEnd(list_, model_);
}

}  // namespace quillet::app
