// The report windows on the bundled sample log, each opened with the mouse as
// a person does. With QUILLET_SCREENSHOT_DIR set (tools/screenshots.sh) each
// window is saved there as a PNG named after the window.
#include <QListView>
#include <QPushButton>
#include <QtTest>

#include "app/main_window.h"
#include "app/report_commands.h"
#include "app/report_window.h"
#include "report_test_util.h"

using namespace quillet::app;
using namespace quillet::test;

namespace {

// The folder of sample.log: QUILLET_SCREENSHOT_LOGS, else the bundled examples.
QString LogsFolder() {
  // qEnvironmentVariable falls back only when QUILLET_SCREENSHOT_LOGS is unset. QUILLET_SOURCE_DIR
  // is joined to "/examples" as one string literal when the file is compiled, so the fallback is
  // fixed for each build.
  return qEnvironmentVariable("QUILLET_SCREENSHOT_LOGS", QStringLiteral(QUILLET_SOURCE_DIR "/examples"));
}

// Each picture must be the window's full size in device-independent pixels, so a scaled screen
// does not fail the check. A file is written only when QUILLET_SCREENSHOT_DIR is set, and it is
// named by the window's objectName.
void Picture(QWidget* window) {
  QVERIFY(window != nullptr);
  QVERIFY(QTest::qWaitForWindowExposed(window));
  QTest::qWait(50);
  const QPixmap picture = window->grab();
  QCOMPARE(picture.deviceIndependentSize().toSize(), window->size());
  const QString dir = qEnvironmentVariable("QUILLET_SCREENSHOT_DIR");
  if (!dir.isEmpty()) QVERIFY(picture.save(dir + "/" + window->objectName() + ".png"));
}

// Searches column 0 by display text and returns the first match. It returns -1 when nothing
// matches or the model has no rows.
int RowOf(QListView* list, const QString& text) {
  for (int r = 0; r < list->model()->rowCount(); ++r) {
    if (list->model()->index(r, 0).data().toString() == text) return r;
  }
  return -1;
}

}  // namespace

class ReportScreenshots : public QObject {
  Q_OBJECT

 private slots:
  // QtTest runs the private slots in declaration order on this one main window, so each test
  // closes the windows it opened before the next one starts. The log must have loaded as valid
  // before any of them runs.
  void initTestCase() {
    main_ = new MainWindow;
    AttachReportWindows(*main_);
    main_->show();
    main_->OpenPath(LogsFolder() + QStringLiteral("/sample.log"));
    QVERIFY(main_->state().logValid);
  }
  void cleanupTestCase() { delete main_; }

  void amxChatAndItsDetail() {
    Click(main_, "amxChatButton");
    QWidget* form4 = Shown("amxChatWindow");
    Picture(form4);
    DoubleClickRow(Child<QListView>(form4, "linesList"), 0);
    QWidget* form7 = Shown("lineDetailWindow");
    Picture(form7);
    PressClose(form7);
    PressClose(form4);
  }

  void serverVars() {
    Click(main_, "serverVarsButton");
    QWidget* form5 = Shown("serverVarsWindow");
    Picture(form5);
    PressClose(form5);
  }

  void playerInfo() {
    auto* list2 = Child<QListView>(main_, "playersList");
    const int row = RowOf(list2, QStringLiteral("Bob"));
    QVERIFY(row >= 0);
    DoubleClickRow(list2, row);
    QWidget* form6 = Shown("playerInfoWindow");
    Picture(form6);
    PressClose(form6);
  }

  void scoresTable() {
    Click(main_, "scoresTableButton");
    QWidget* form8 = Shown("scoresWindow");
    Picture(form8);
    PressClose(form8);
    QVERIFY(main_->isEnabled());
  }

 private:
  MainWindow* main_ = nullptr;
};

QTEST_MAIN(ReportScreenshots)
#include "report_screenshots.moc"
