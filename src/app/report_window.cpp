#include "app/report_window.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QListView>
#include <QPalette>
#include <QPushButton>

namespace quillet::app {

QListView* AddReportList(QWidget* parent, const char* objectName, QAbstractItemModel* model) {
  auto* list = new QListView(parent);
  list->setObjectName(QString::fromLatin1(objectName));
  list->setUniformItemSizes(true);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setModel(model);
  return list;
}

void UseButtonFace(QWidget* w) {
  QPalette pal = w->palette();
  pal.setColor(QPalette::Base, pal.color(QPalette::Button));
  w->setPalette(pal);
}

ReportWindow::ReportWindow(const char* objectName, int widthTwips, int heightTwips)
    : FixedDialog(QString::fromLatin1(objectName), widthTwips, heightTwips) {
  setAttribute(Qt::WA_DeleteOnClose);
  close_ = new QPushButton(QStringLiteral("Close"), this);
  close_->setObjectName(QStringLiteral("Command1"));
  close_->setAutoDefault(false);
  connect(close_, &QPushButton::clicked, this, &ReportWindow::OnClose);
}

QLabel* ReportWindow::AddHeading(const QString& text, int left, int top, int width, int height) {
  auto* label = new QLabel(text, this);
  label->setObjectName(QStringLiteral("Label1"));
  label->setAlignment(Qt::AlignCenter);
  label->setFrameShape(QFrame::Box);
  label->setFrameShadow(QFrame::Plain);
  label->setAutoFillBackground(false);
  label->setFont(UiFont(9.75));
  Place(label, left, top, width, height);
  return label;
}

void ReportWindow::PlaceClose(int left, int top, int width, int height) {
  Place(close_, left, top, width, height);
}

void ReportWindow::OnClose() {
  emit closed();
  CloseFixed(this);  // deleted on close
}

}  // namespace quillet::app
