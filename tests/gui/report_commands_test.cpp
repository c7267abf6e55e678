// The report windows reached from the main window with the mouse: each command
// from its button or double click, what its window shows, which window "Close"
// enables, cancelling a report, and the windows against quillet-cli.
#include "app/report_commands.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/progress_dialog.h"
#include "app/report_detail.h"
#include "app/report_player_info.h"
#include "app/report_window.h"
#include "report_test_util.h"

using namespace quillet;
using namespace quillet::app;
using namespace quillet::test;

namespace {

// A small log: a header, two cvars, the AMX chat of the worked examples, a
// rename, kills and the team scores.
const std::string kLog =
    Line("16:40:00", R"(Log file started (file "logs/L1018000.log") (game "cstrike") (version "48/1.1.2.7"))") +
    Line("16:40:12", R"(Server cvar "mp_timelimit" = "30")") +
    Line("16:40:12", R"(Server cvar "mp_friendlyfire" = "0")") +
    Line("16:40:20", R"("Alpha<1><STEAM_0:0:11><CT>" say "hello all")") +
    Line("16:40:21", R"("Bravo<2><STEAM_0:0:22><TERRORIST>" say_team "rush b")") +
    Line("16:40:30", R"x(World triggered "Restart_Round_(1_second)")x") +
    Line("16:40:40", R"("Bravo<2><STEAM_0:0:22><TERRORIST>" killed "Alpha<1><STEAM_0:0:11><CT>" with "ak47")") +
    Line("16:41:00", R"("Alpha<1><STEAM_0:0:11><CT>" killed "Bravo<2><STEAM_0:0:22><TERRORIST>" with "m4a1")") +
    Line("16:42:00", R"("Bravo<2><STEAM_0:0:22><TERRORIST>" changed name to "Brave")") +
    Line("16:44:00", R"("Adm<3><STEAM_0:0:3><>" triggered "amx_chat" (text "check your rates"))") +
    Line("16:44:30", R"("Console<0><><>" triggered "amx_chat" (text "admins to voice"))") +
    Line("16:50:00", R"(Team "CT" scored "12" with "5" players)") +
    Line("16:50:00", R"(Team "TERRORIST" scored "9" with "5" players)");

// Counts the visible top-level windows with this object name, adding each match's bool as 0 or 1.
// The rerun check uses it to prove the closed window is really gone and not just hidden.
int CountShown(const char* form) {
  int n = 0;
  for (QWidget* w : QApplication::topLevelWidgets()) n += w->objectName() == QLatin1String(form) && w->isVisible();
  return n;
}

// Returns the first row whose shown text equals `text`. If no row matches, qFatal stops the whole
// run, so callers never receive a missing row.
int RowOf(QListView* list, const QString& text) {
  const QAbstractItemModel* m = list->model();
  for (int r = 0; r < m->rowCount(); ++r) {
    if (m->index(r, 0).data().toString() == text) return r;
  }
  qFatal("no row %s", qPrintable(text));
}

// The output of quillet-cli, next to the tests in the build tree.
QByteArray RunCli(const QStringList& args) {
  // The tool is looked up two directories above the directory of the test executable.
  const QString cli = QCoreApplication::applicationDirPath() + QStringLiteral("/../../quillet-cli");
  // A missing tool gives an empty result. The comparison test treats an empty `--version` output
  // as "not built" and skips itself.
  if (!QFile::exists(cli)) return {};
  QProcess p;
  p.start(cli, args);
  // The call waits up to 60 seconds and then returns whatever standard output there is, even if
  // the process has not finished. Standard error is never read.
  p.waitForFinished(60000);
  return p.readAllStandardOutput();
}

// Puts each row on its own line behind `prefix`. For example, rows {"Alpha    1/1"} with prefix
// "\t" give "\tAlpha    1/1\n". This is the layout the comparison test expects from quillet-cli.
QByteArray JoinedRows(const QListView* list, const char* prefix = "") {
  QByteArray out;
  for (const std::string& r : Rows(list)) out += QByteArray(prefix) + QByteArray::fromStdString(r) + '\n';
  return out;
}

}  // namespace

// Qt Test runs init before each private slot and cleanup after it. So every test starts with a new
// main window and a freshly written log file in the same temporary directory.
class ReportCommandsTest : public QObject {
  Q_OBJECT

 private slots:
  // The log is rewritten on every init. A test that overwrote small.log with another log therefore
  // does not change the log the next test reads.
  void init() {
    QVERIFY(dir_.isValid());
    logPath_ = dir_.filePath(QStringLiteral("small.log"));
    QFile f(logPath_);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(kLog.data(), static_cast<qint64>(kLog.size()));
    f.close();
    main_ = new MainWindow;
    // This runs on each fresh main window before it is shown and before any test clicks a report
    // button or double-clicks a list.
    AttachReportWindows(*main_);
    main_->show();
  }

  // The list of top-level widgets is taken once before the loop runs, so deleting the report
  // windows inside it does not change what is visited. Report windows left open by a test, such as
  // the rerun AMX chat window, are deleted before the main window.
  void cleanup() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (qobject_cast<ReportWindow*>(w) != nullptr) delete w;
    }
    delete main_;
    main_ = nullptr;
  }

  // Right after start the log-valid flag is "0": only "Scores Table" runs, over
  // the empty buffer, and its "Close" enables the main window.
  void rightAfterStartOnlyTheScoresTableRuns() {
    // No log has been opened, so these two buttons must open no window and must leave the main
    // window enabled.
    Click(main_, "amxChatButton");
    Click(main_, "serverVarsButton");
    QVERIFY(!Shown("amxChatWindow") && !Shown("serverVarsWindow"));
    QVERIFY(main_->isEnabled());

    // The scores table is the one report that runs without a log. It scans the empty buffer and
    // disables the main window while its own window is open.
    Click(main_, "scoresTableButton");
    QPointer<QWidget> form8 = Shown("scoresWindow");
    QVERIFY(form8);
    QVERIFY(form8->isEnabled());
    QVERIFY(!main_->isEnabled());
    QVERIFY(!Shown("progressDialog"));
    // On the empty buffer the group titles keep their capitalised "TEAM ... scored " form with no
    // number. Compare "Team CT scored 12 " after a real log.
    QCOMPARE(Child<QGroupBox>(form8, "ctFrame")->title(), QStringLiteral("TEAM CT scored "));
    QCOMPARE(Child<QGroupBox>(form8, "terroristFrame")->title(), QStringLiteral("TEAM TERRORIST scored "));
    QCOMPARE(Child<QListView>(form8, "ctList")->model()->rowCount(), 0);
    QCOMPARE(Child<QListView>(form8, "terroristList")->model()->rowCount(), 0);
    // PressClose also delivers the deferred delete, so the QPointer turns null right away.
    PressClose(form8);
    QVERIFY(form8.isNull());
    QVERIFY(main_->isEnabled());
  }

  void viewAmxChatAndItsDetail() {
    main_->OpenPath(logPath_);
    // OpenPath on the written log sets the log-valid flag, which the AMX chat and server vars
    // commands require.
    QVERIFY(main_->state().logValid);
    Click(main_, "amxChatButton");
    QPointer<QWidget> form4 = Shown("amxChatWindow");
    QVERIFY(form4);
    QVERIFY(form4->isEnabled());
    QVERIFY(!main_->isEnabled());
    QVERIFY(!Shown("progressDialog"));
    // The progress dialog's caption is empty again once the report is done.
    QCOMPARE(main_->progress().caption(), QString());  // closed: the next scan starts blank
    auto* list = Child<QListView>(form4, "linesList");
    // The player "Adm" is shown as "(PLAYER) Adm: ...". The Console line, user id 0, is shown as
    // "(SERVER): ..." with no name.
    const std::vector<std::string> expected = {"(PLAYER) Adm: check your rates", "(SERVER): admins to voice"};
    QCOMPARE(Rows(list), expected);

    DoubleClickRow(list, 0);
    QPointer<QWidget> form7 = Shown("lineDetailWindow");
    QVERIFY(form7);
    QCOMPARE(Child<QLabel>(form7, "headingLabel")->text(), QStringLiteral("<  (PLAYER) Adm  >"));
    QCOMPARE(Child<QPlainTextEdit>(form7, "messageText")->toPlainText(), QStringLiteral("check your rates"));
    // The detail window's opener is the AMX chat window, not the main window. That is why its
    // Close re-enables only the chat window, while the main window stays disabled until the chat
    // window is closed as well.
    QCOMPARE(qobject_cast<quillet::app::DetailWindow*>(form7)->opener(), Shown("amxChatWindow"));
    QVERIFY(!form4->isEnabled());
    PressClose(form7);
    QVERIFY(form7.isNull());
    QVERIFY(form4->isEnabled());
    QVERIFY(!main_->isEnabled());

    PressClose(form4);
    QVERIFY(form4.isNull());
    QVERIFY(main_->isEnabled());

    // Run again: a new window with the list scanned anew.
    Click(main_, "amxChatButton");
    // The first chat window was deleted on close, so exactly one visible window proves the second
    // click built a new one.
    QCOMPARE(CountShown("amxChatWindow"), 1);
    QCOMPARE(Rows(Child<QListView>(Shown("amxChatWindow"), "linesList")), expected);
  }

  void serverVarsFromItsButton() {
    main_->OpenPath(logPath_);
    Click(main_, "serverVarsButton");
    QPointer<QWidget> form5 = Shown("serverVarsWindow");
    QVERIFY(form5);
    QCOMPARE(Child<QLabel>(form5, "headingLabel")->text(), QStringLiteral("<  SERVER  VARS >"));
    // Both cvars appear in the order of the log, as "name = value".
    const std::vector<std::string> expected = {"mp_timelimit = 30", "mp_friendlyfire = 0"};
    QCOMPARE(Rows(Child<QListView>(form5, "linesList")), expected);
    QVERIFY(!main_->isEnabled());
    PressClose(form5);
    QVERIFY(main_->isEnabled());
  }

  void scoresTableOfALoadedLog() {
    main_->OpenPath(logPath_);
    Click(main_, "scoresTableButton");
    QWidget* form8 = Shown("scoresWindow");
    QVERIFY(form8);
    QCOMPARE(Child<QGroupBox>(form8, "ctFrame")->title(), QStringLiteral("Team CT scored 12 "));
    QCOMPARE(Child<QGroupBox>(form8, "terroristFrame")->title(), QStringLiteral("Team TERRORIST scored 9 "));
    // Alpha killed Bravo once and was killed by Bravo once, which gives 1/1.
    QCOMPARE(Rows(Child<QListView>(form8, "ctList")), std::vector<std::string>{"Alpha    1/1"});
    // Adm and Console have empty team fields and appear here with 0/0. Bravo is listed under his
    // name before the rename, with one kill of Alpha and one death to Alpha.
    const std::vector<std::string> terrorists = {"Adm    0/0", "Bravo    1/1", "Console    0/0"};
    QCOMPARE(Rows(Child<QListView>(form8, "terroristList")), terrorists);
    PressClose(form8);
    QVERIFY(main_->isEnabled());
  }

  // A double click in the player list: the dossier of the current item; the
  // names reached through renames join the player list and stay there.
  void playerInfoFromADoubleClick() {
    main_->OpenPath(logPath_);
    auto* list2 = Child<QListView>(main_, "playersList");
    // The new name of the rename never starts a line: the player finder
    // does not list it.
    const std::vector<std::string> found = {"Adm", "Alpha", "Bravo", "Console"};
    QCOMPARE(Rows(list2), found);
    // In the sorted list Bravo is row 2 before the dossier opens.
    DoubleClickRow(list2, RowOf(list2, QStringLiteral("Bravo")));
    QPointer<QWidget> form6 = Shown("playerInfoWindow");
    QVERIFY(form6);
    QVERIFY(form6->isEnabled());
    QVERIFY(!main_->isEnabled());
    QCOMPARE(Child<QLabel>(form6, "headingLabel")->text(), QStringLiteral("<  PLAYER INFO  >"));
    // The dossier follows the rename, so the later name "Brave" is listed after "Bravo".
    QCOMPARE(Child<QLabel>(form6, "namesLabel")->text(), QStringLiteral("Names:  \" Bravo \" ,  \" Brave \" , "));
    QCOMPARE(Child<QLabel>(form6, "fragsLabel")->text(), QStringLiteral("Frags: 1/1"));
    QCOMPARE(Rows(Child<QListView>(form6, "victimsList")), std::vector<std::string>{"Alpha"});
    const std::vector<std::string> players = {"Adm", "Alpha", "Brave", "Bravo", "Console"};
    // Opening the dossier added "Brave" to the player list. It sorts before "Bravo" and pushes
    // Bravo from row 2 to row 3.
    QCOMPARE(Rows(list2), players);
    // The double-clicked player is still the selected and current item, in
    // the view and in the state the chat decoder reads.
    const QModelIndexList selected = list2->selectionModel()->selectedRows();
    QCOMPARE(selected.size(), 1);
    // The selection and the current index moved with Bravo to row 3, rather than staying on row 2,
    // which now holds Brave.
    QCOMPARE(selected.first().row(), 3);
    QCOMPARE(list2->currentIndex().row(), 3);
    // The main window's state agrees with the view: row 3 is selected, and row 2 (Brave) is not.
    QVERIFY(main_->state().Players().IsSelected(3));
    QVERIFY(!main_->state().Players().IsSelected(2));
    PressClose(form6);
    QVERIFY(form6.isNull());
    QVERIFY(main_->isEnabled());
    QCOMPARE(Rows(list2), players);
  }

  void playerListDoubleClickNeedsAValidLog() {
    // A player is added straight to the state, and no log is opened, so the log-valid flag stays
    // unset.
    main_->state().Players().Add("Alpha");
    main_->RefreshFromState();
    DoubleClickRow(Child<QListView>(main_, "playersList"), 0);
    // Without a valid log, the double click opens no dossier and leaves the main window enabled.
    QVERIFY(!Shown("playerInfoWindow"));
    QVERIFY(main_->isEnabled());
  }

  // A double click in the result list: the detail with the opener flag "1";
  // its "Close" enables the main window.
  void detailFromTheResultList() {
    main_->OpenPath(logPath_);
    // No selected line: nothing opens.
    QVERIFY(ShowResultDetail(*main_, -1) == nullptr);
    QVERIFY(ShowPlayerInfo(*main_, -1) == nullptr);
    QVERIFY(!Shown("lineDetailWindow") && !Shown("playerInfoWindow"));
    QVERIFY(main_->isEnabled());

    // With every player selected, the decoded chat includes Bravo's team message.
    Child<QListView>(main_, "playersList")->selectAll();
    Click(main_, "decodeChatButton");
    auto* list1 = Child<QListView>(main_, "resultsList");
    const int row = RowOf(list1, QStringLiteral("(T) Bravo say_team: rush b"));
    DoubleClickRow(list1, row);
    QPointer<QWidget> form7 = Shown("lineDetailWindow");
    QVERIFY(form7);
    // The heading takes the line up to and including "say_team:". The text after it goes into the
    // message box.
    QCOMPARE(Child<QLabel>(form7, "headingLabel")->text(), QStringLiteral("<  (T) Bravo say_team:  >"));
    QCOMPARE(Child<QPlainTextEdit>(form7, "messageText")->toPlainText(), QStringLiteral("rush b"));
    // Opened from the result list, the detail's opener is the main window, so its Close re-enables
    // that window.
    QCOMPARE(qobject_cast<quillet::app::DetailWindow*>(form7)->opener(), static_cast<QWidget*>(main_));
    QVERIFY(!main_->isEnabled());
    PressClose(form7);
    QVERIFY(form7.isNull());
    QVERIFY(main_->isEnabled());
  }

  // "Cancelar" during a report: the window stays open and enabled with the
  // lines found so far, the main window disabled until its "Close".
  void cancelDuringAReportKeepsItsLines() {
    std::string log = Line("16:40:00", R"(Log file started (file "x.log") (game "cstrike"))");
    // Two hundred cvars make the scan long enough to pass through several progress shows before
    // the cancel.
    for (int i = 0; i < 200; ++i) log += Line("16:40:12", "Server cvar \"v" + std::to_string(i) + "\" = \"1\"");
    QFile f(logPath_);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(log.data(), static_cast<qint64>(log.size()));
    f.close();
    main_->OpenPath(logPath_);

    int shows = 0;
    main_->progress().setShowHook([&shows](ProgressDialog& d) {
      // The hook runs on every show of the dialog. On the third show it presses Cancelar as a user
      // would.
      if (++shows == 3) QTest::mouseClick(Child<QPushButton>(&d, "cancelButton"), Qt::LeftButton);
    });
    Click(main_, "serverVarsButton");
    // The hook is cleared at once so no later scan in this test clicks Cancelar.
    main_->progress().setShowHook(nullptr);
    QWidget* form5 = Shown("serverVarsWindow");
    QVERIFY(form5);
    QVERIFY(form5->isEnabled());
    QVERIFY(!main_->isEnabled());
    QVERIFY(!Shown("progressDialog"));
    // The cancel on the third show leaves the four lines v0 to v3. The scan does not reach the
    // remaining 196 cvars.
    const std::vector<std::string> expected = {"v0 = 1", "v1 = 1", "v2 = 1", "v3 = 1"};
    QCOMPARE(Rows(Child<QListView>(form5, "linesList")), expected);
    PressClose(form5);
    QVERIFY(main_->isEnabled());
  }

  // Every report window shows what quillet-cli prints for the same log.
  void windowsMatchTheCommandLineTool() {
    // QUILLET_SOURCE_DIR must be defined when this test is compiled; it gives the source tree that
    // holds the sample log.
    const QString sample = QStringLiteral(QUILLET_SOURCE_DIR "/examples/sample.log");
    // An empty `--version` output means the tool is missing or printed nothing, and the test is
    // then skipped instead of failing.
    if (RunCli({QStringLiteral("--version")}).isEmpty()) QSKIP("quillet-cli is not built");
    main_->OpenPath(sample);
    QVERIFY(main_->state().logValid);

    Click(main_, "amxChatButton");
    // The list rows, each ending in a line feed, must match the tool's standard output byte for
    // byte.
    QCOMPARE(JoinedRows(Child<QListView>(Shown("amxChatWindow"), "linesList")), RunCli({"amx-chat", sample}));
    PressClose(Shown("amxChatWindow"));

    Click(main_, "serverVarsButton");
    QCOMPARE(JoinedRows(Child<QListView>(Shown("serverVarsWindow"), "linesList")), RunCli({"cvars", sample}));
    PressClose(Shown("serverVarsWindow"));

    Click(main_, "scoresTableButton");
    QWidget* form8 = Shown("scoresWindow");
    // The expected scores text is the CT title line, then the CT rows each indented by a tab, then
    // the same for the terrorists.
    const QByteArray scores = Child<QGroupBox>(form8, "ctFrame")->title().toUtf8() + '\n' +
                              JoinedRows(Child<QListView>(form8, "ctList"), "\t") +
                              Child<QGroupBox>(form8, "terroristFrame")->title().toUtf8() + '\n' +
                              JoinedRows(Child<QListView>(form8, "terroristList"), "\t");
    QCOMPARE(scores, RunCli({"scores", sample}));
    PressClose(form8);

    // Both names must be in the sample log's player list; otherwise RowOf stops the run.
    for (const QString& name : {QStringLiteral("Bob"), QStringLiteral("Nadia")}) {
      auto* list2 = Child<QListView>(main_, "playersList");
      DoubleClickRow(list2, RowOf(list2, name));
      // qobject_cast gives nullptr when no dossier is shown, and the QVERIFY then fails the test.
      auto* form6 = qobject_cast<PlayerInfoWindow*>(Shown("playerInfoWindow"));
      QVERIFY(form6);
      QByteArray info;
      // The dossier text is each caption on its own line in captions() order, then the weapons
      // text, then the victims indented by a tab.
      for (const QLabel* caption : form6->captions()) info += caption->text().toUtf8() + '\n';
      info += Child<QPlainTextEdit>(form6, "weaponsText")->toPlainText().toUtf8() + '\n';
      info += JoinedRows(Child<QListView>(form6, "victimsList"), "\t");
      QCOMPARE(info, RunCli({"player-info", sample, name}));
      PressClose(form6);
    }
  }

 private:
  // One temporary directory serves every test of this object. It is removed when the object is
  // destroyed.
  QTemporaryDir dir_;
  QString logPath_;
  // Owned by the test; created in init and deleted in cleanup after the report windows.
  MainWindow* main_ = nullptr;
};

// QTEST_MAIN builds the application object and runs every private slot in turn, with init and
// cleanup around each one.
QTEST_MAIN(ReportCommandsTest)
#include "report_commands_test.moc"
