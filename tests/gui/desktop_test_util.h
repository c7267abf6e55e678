// Helpers of the desktop window tests: a small log, files in a scratch folder,
// clicks on list rows and the recorder of message boxes.
#pragma once

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <string>

#include "app/main_window.h"
#include "app/window_kit.h"

namespace desktop_test {

// One line of a log: the prefix and the event.
inline std::string Line(const std::string& event) { return "L 10/18/2007 - 16:41:02: " + event + "\n"; }

// A log with three players (Bob, Nadia, Ann), two says, a team say and a
// server say.
inline std::string SmallLog() {
  return "L 10/18/2007 - 16:40:12: Log file started (file \"logs/L1018001.log\") (game \"cstrike\")\n" +
         Line("\"Bob<12><STEAM_0:0:7><CT>\" say \"hello all\"") +
         Line("\"Nadia<3><STEAM_0:1:1234><TERRORIST>\" say \"nice shot\"") +
         Line("\"Nadia<3><STEAM_0:1:1234><TERRORIST>\" say_team \"rush b\"") + Line("Server say \"welcome\"") +
         Line("\"Ann<4><STEAM_0:1:99><CT>\" say \"Hello again\"");
}

inline void WriteFile(const QString& path, const std::string& bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  QCOMPARE(f.write(bytes.data(), static_cast<qint64>(bytes.size())), static_cast<qint64>(bytes.size()));
}

inline QByteArray ReadFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

// Message boxes shown since the last Take().
class Messages {
 public:
  Messages() {
    quillet::app::SetMessageHook([this](const QString& text) { shown_ << text; });
  }
  ~Messages() { quillet::app::SetMessageHook(nullptr); }
  QStringList Take() {
    QStringList out = shown_;
    shown_.clear();
    return out;
  }

 private:
  QStringList shown_;
};

template <typename T>
T* Find(QObject* root, const char* name) {
  T* w = root->findChild<T*>(QString::fromLatin1(name));
  if (!w) qFatal("no control %s", name);
  return w;
}

// A click on a row of a list, as the mouse does it.
inline void ClickRow(QAbstractItemView* view, int row, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  const QModelIndex index = view->model()->index(row, 0);
  view->scrollTo(index);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, mods, view->visualRect(index).center());
}

inline void DoubleClickRow(QAbstractItemView* view, int row) {
  const QModelIndex index = view->model()->index(row, 0);
  view->scrollTo(index);
  const QPoint at = view->visualRect(index).center();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

inline int RowOf(QListWidget* list, const QString& text) {
  for (int i = 0; i < list->count(); ++i) {
    if (list->item(i)->text().trimmed() == text) return i;
  }
  return -1;
}

// "Open Log" in `w` shown, from `folder` as the working folder: the browser
// once it is on the screen (null when it is not).
inline quillet::app::LogBrowser* OpenBrowser(quillet::app::MainWindow& w, const QString& folder) {
  QDir::setCurrent(folder);
  w.show();
  QTest::mouseClick(Find<QPushButton>(&w, "openLogButton"), Qt::LeftButton);
  quillet::app::LogBrowser* b = w.browser();
  if (b && !QTest::qWaitForWindowExposed(b)) return nullptr;
  return b;
}

inline QStringList Rows(QAbstractItemView* view) {
  QStringList out;
  for (int i = 0; i < view->model()->rowCount(); ++i) out << view->model()->index(i, 0).data().toString();
  return out;
}

}  // namespace desktop_test
