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

const QString kExamples = QStringLiteral(QUILLET_SOURCE_DIR "/examples");

// Draws the window and, when asked to, saves it as `name`.png.
void Shoot(QWidget* window, const QString& name) {
  QVERIFY(QTest::qWaitForWindowExposed(window));
  QTest::qWait(50);
  const QPixmap picture = window->grab();
  QCOMPARE(picture.deviceIndependentSize().toSize(), window->size());
  const QString dir = qEnvironmentVariable("QUILLET_SCREENSHOT_DIR");
  if (!dir.isEmpty()) QVERIFY(picture.save(dir + "/" + name + ".png"));
}

}  // namespace

class DesktopScreenshotsTest : public QObject {
  Q_OBJECT

 private slots:
  void mainWindowAndProgress() {
    Messages messages;
    MainWindow w;
    w.show();
    w.OpenPath(kExamples + "/sample.log");
    QCOMPARE(messages.Take(), QStringList());
    auto* list2 = Find<QListView>(&w, "List2");
    QVERIFY(list2->model()->rowCount() > 0);
    list2->selectAll();
    Find<QCheckBox>(&w, "Check5")->setChecked(true);
    QTest::mouseClick(Find<QPushButton>(&w, "Command3"), Qt::LeftButton);
    auto* list1 = Find<QListView>(&w, "List1");
    QVERIFY(list1->model()->rowCount() > 0);
    ClickRow(list1, 1);
    Find<QLineEdit>(&w, "Text3")->setText(QStringLiteral("hello"));
    Shoot(&w, QStringLiteral("Form1"));

    // The progress dialog keeps the last caption of the scan.
    w.progress().setEnabled(true);
    w.progress().show();
    Shoot(&w.progress(), QStringLiteral("Form2"));
    w.progress().hide();
  }

  void logBrowser() {
    Messages messages;
    MainWindow w;
    w.show();
    QDir::setCurrent(kExamples);
    QTest::mouseClick(Find<QPushButton>(&w, "Command1"), Qt::LeftButton);
    auto* b = w.browser();
    QVERIFY(b);
    auto* file1 = Find<QListWidget>(b, "File1");
    const int row = RowOf(file1, QStringLiteral("sample.log"));
    QVERIFY(row >= 0);
    ClickRow(file1, row);
    Find<QLineEdit>(b, "Text1")->setText(QStringLiteral("hello"));
    QTest::mouseClick(Find<QCheckBox>(b, "Check1"), Qt::LeftButton);
    QCOMPARE(messages.Take(), QStringList());
    Shoot(b, QStringLiteral("Form3"));
    QTest::mouseClick(Find<QPushButton>(b, "Command1_0"), Qt::LeftButton);
  }

  void credits() {
    CreditsWindow c;
    c.setEndHook([] {});
    c.show();
    Shoot(&c, QStringLiteral("creditos"));
  }
};

QTEST_MAIN(DesktopScreenshotsTest)
#include "desktop_screenshots_test.moc"
