// Every window of the desktop program on the bundled sample log, as a person
// sees it: the main window with decoded chat, the progress dialog, the log
// browser with its preview, and the credits. With QUILLET_SCREENSHOT_DIR set
// (tools/screenshots.sh) each window is also saved there as a PNG.
#include <QCheckBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include "app/credits_window.h"
#include "app/log_browser.h"
#include "app/main_window.h"
#include "app/progress_dialog.h"
#include "desktop_test_util.h"

using namespace desktop_test;
using quillet::app::CreditsWindow;
using quillet::app::MainWindow;

namespace {

// The folder of sample.log: QUILLET_SCREENSHOT_LOGS (tools/screenshots.sh makes
// a neutral one, named like a server's), else the bundled examples.
QString LogsFolder() {
  return qEnvironmentVariable("QUILLET_SCREENSHOT_LOGS", QStringLiteral(QUILLET_SOURCE_DIR "/examples"));
}

// Draws the window and, when asked to, saves it as `name`.png.
void Shoot(QWidget* window, const QString& name) {
  QVERIFY(QTest::qWaitForWindowExposed(window));
  QTest::qWait(50);
  const QPixmap picture = window->grab();
  QCOMPARE(picture.deviceIndependentSize().toSize(), window->size());
  const QString dir = qEnvironmentVariable("QUILLET_SCREENSHOT_DIR");
  if (!dir.isEmpty()) QVERIFY(picture.save(dir + "/" + name + ".png"));
}

// Every log of `folder` taken with "All *.log" and loaded, every player
// selected and the chat decoded; `browserShot` names a picture of the
// browser with the logs picked (none when empty). `messages` catches what
// the windows would show, here and after.
void LoadEveryLogAndDecode(MainWindow& w, Messages& messages, const QString& folder, const QString& browserShot) {
  w.show();
  QDir::setCurrent(folder);
  QTest::mouseClick(Find<QPushButton>(&w, "openLogButton"), Qt::LeftButton);
  auto* b = w.browser();
  QVERIFY(b);
  QTest::mouseClick(Find<QPushButton>(b, "allLogsButton"), Qt::LeftButton);
  if (!browserShot.isEmpty()) Shoot(b, browserShot);
  QTest::mouseClick(Find<QPushButton>(b, "okButton"), Qt::LeftButton);
  QCOMPARE(messages.Take(), QStringList());
  auto* players = Find<QListView>(&w, "playersList");
  QVERIFY(players->model()->rowCount() > 0);
  players->selectAll();
  QTest::mouseClick(Find<QPushButton>(&w, "decodeChatButton"), Qt::LeftButton);
}

}  // namespace

class DesktopScreenshots : public QObject {
  Q_OBJECT

 private slots:
  void mainWindowAndProgress() {
    Messages messages;
    MainWindow w;
    w.show();
    w.OpenPath(LogsFolder() + "/sample.log");
    QCOMPARE(messages.Take(), QStringList());
    auto* list2 = Find<QListView>(&w, "playersList");
    QVERIFY(list2->model()->rowCount() > 0);
    list2->selectAll();
    Find<QCheckBox>(&w, "psayCheck")->setChecked(true);
    QTest::mouseClick(Find<QPushButton>(&w, "decodeChatButton"), Qt::LeftButton);
    auto* list1 = Find<QListView>(&w, "resultsList");
    QVERIFY(list1->model()->rowCount() > 0);
    ClickRow(list1, 1);
    Find<QLineEdit>(&w, "findInResultsEdit")->setText(QStringLiteral("hello"));
    Shoot(&w, QStringLiteral("mainWindow"));

    // The progress dialog keeps the last caption of the scan.
    w.progress().setEnabled(true);
    w.progress().show();
    Shoot(&w.progress(), QStringLiteral("progressDialog"));
    w.progress().hide();
  }

  void logBrowser() {
    Messages messages;
    MainWindow w;
    w.show();
    QDir::setCurrent(LogsFolder());
    QTest::mouseClick(Find<QPushButton>(&w, "openLogButton"), Qt::LeftButton);
    auto* b = w.browser();
    QVERIFY(b);
    auto* file1 = Find<QListWidget>(b, "filesList");
    const int row = RowOf(file1, QStringLiteral("sample.log"));
    QVERIFY(row >= 0);
    ClickRow(file1, row);
    Find<QLineEdit>(b, "searchWordEdit")->setText(QStringLiteral("hello"));
    QTest::mouseClick(Find<QCheckBox>(b, "previewCheck"), Qt::LeftButton);
    QCOMPARE(messages.Take(), QStringList());
    Shoot(b, QStringLiteral("logBrowser"));
    QTest::mouseClick(Find<QPushButton>(b, "cancelButton"), Qt::LeftButton);
  }

  // A server's history at once: every log of QUILLET_SCREENSHOT_SET (a folder
  // of logs, say two hundred made with tools/genlog.py at different times)
  // taken with "All *.log", then the combined player list and chat.
  void severalLogs() {
    const QString folder = qEnvironmentVariable("QUILLET_SCREENSHOT_SET");
    if (folder.isEmpty()) QSKIP("no QUILLET_SCREENSHOT_SET folder");
    Messages messages;
    MainWindow w;
    LoadEveryLogAndDecode(w, messages, folder, QStringLiteral("logBrowserSeveralLogs"));
    if (QTest::currentTestFailed()) return;
    QVERIFY(Find<QListView>(&w, "resultsList")->model()->rowCount() > 0);
    Shoot(&w, QStringLiteral("mainWindowSeveralLogs"));
  }

  // "Follow" on a folder that `quillet-cli listen` fills from a server's log
  // stream (tools/follow_demo.sh: QUILLET_SCREENSHOT_FOLLOW is the folder,
  // a sender keeps talking): the chat list and the players list grow.
  void following() {
    const QString folder = qEnvironmentVariable("QUILLET_SCREENSHOT_FOLLOW");
    if (folder.isEmpty()) QSKIP("no QUILLET_SCREENSHOT_FOLLOW folder");
    Messages messages;
    MainWindow w;
    LoadEveryLogAndDecode(w, messages, folder, QString());
    if (QTest::currentTestFailed()) return;
    auto* players = Find<QListView>(&w, "playersList");
    auto* chat = Find<QListView>(&w, "resultsList");
    const int loadedRows = chat->model()->rowCount();
    const int loadedPlayers = players->model()->rowCount();
    QTest::mouseClick(Find<QCheckBox>(&w, "followCheck"), Qt::LeftButton);
    // The stream goes on: more chat than the list shows, and a player who joins late.
    QTRY_VERIFY_WITH_TIMEOUT(chat->model()->rowCount() >= loadedRows + 40, 120000);
    QTRY_VERIFY_WITH_TIMEOUT(players->model()->rowCount() > loadedPlayers, 60000);
    Shoot(&w, QStringLiteral("mainWindowFollowing"));
  }

  void credits() {
    CreditsWindow c;
    c.setEndHook([] {});
    c.show();
    Shoot(&c, QStringLiteral("creditsWindow"));
  }
};

QTEST_MAIN(DesktopScreenshots)
#include "desktop_screenshots.moc"
