// Helpers of the report window tests: log lines, reading lists and working
// the windows with the mouse.
#pragma once

#include <QAbstractItemModel>
#include <QApplication>
#include <QListView>
#include <QPushButton>
#include <QtTest>
#include <string>
#include <vector>

namespace quillet::test {

// A log line: the usual prefix with the given time, the event and a line feed.
inline std::string Line(const std::string& time, const std::string& event) {
  return "L 10/18/2007 - " + time + ": " + event + "\n";
}

// The rows of a list as it shows them.
inline std::vector<std::string> Rows(const QListView* list) {
  std::vector<std::string> rows;
  const QAbstractItemModel* m = list->model();
  for (int r = 0; r < m->rowCount(); ++r) rows.push_back(m->index(r, 0).data().toString().toStdString());
  return rows;
}

// A control of a window by its name; the test stops when there is none.
template <typename T>
T* Child(QWidget* w, const char* name) {
  T* c = w->findChild<T*>(QString::fromLatin1(name));
  if (c == nullptr) qFatal("no control %s in %s", name, qPrintable(w->objectName()));
  return c;
}

inline void Click(QWidget* w, const char* button) { QTest::mouseClick(Child<QPushButton>(w, button), Qt::LeftButton); }

// "Close" of a report window; the window is gone afterwards.
inline void PressClose(QWidget* w) {
  Click(w, "closeButton");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Double-clicks a row the way the user does: a click, then a double click.
inline void DoubleClickRow(QListView* list, int row) {
  const QRect r = list->visualRect(list->model()->index(row, 0));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
}

// The visible top-level window of that name, or nullptr.
inline QWidget* Shown(const char* form) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() == QLatin1String(form) && w->isVisible()) return w;
  }
  return nullptr;
}

}  // namespace quillet::test
