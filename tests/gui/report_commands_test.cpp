// The report windows reached from the main window with the mouse: each command
// from its button or double click, what its window shows, which window "Close"
// enables, cancelling a report, and the windows against quillet-cli.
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
#include "app/report_commands.h"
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

int CountShown(const char* form) {
  int n = 0;
  for (QWidget* w : QApplication::topLevelWidgets()) n += w->objectName() == QLatin1String(form) && w->isVisible();
  return n;
}

int RowOf(QListView* list, const QString& text) {
  const QAbstractItemModel* m = list->model();
  for (int r = 0; r < m->rowCount(); ++r) {
    if (m->index(r, 0).data().toString() == text) return r;
  }
  qFatal("no row %s", qPrintable(text));
}

// The output of quillet-cli, next to the tests in the build tree.
QByteArray RunCli(const QStringList& args) {
  const QString cli = QCoreApplication::applicationDirPath() + QStringLiteral("/../../quillet-cli");
  if (!QFile::exists(cli)) return {};
  QProcess p;
  p.start(cli, args);
  p.waitForFinished(60000);
  return p.readAllStandardOutput();
}

QByteArray JoinedRows(const QListView* list, const char* prefix = "") {
  QByteArray out;
  for (const std::string& r : Rows(list)) out += QByteArray(prefix) + QByteArray::fromStdString(r) + '\n';
  return out;
}

}  // namespace

class ReportCommandsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    QVERIFY(dir_.isValid());
    logPath_ = dir_.filePath(QStringLiteral("small.log"));
    QFile f(logPath_);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(kLog.data(), static_cast<qint64>(kLog.size()));
    f.close();
    main_ = new MainWindow;
    AttachReportWindows(*main_);
    main_->show();
  }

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
    Click(main_, "Command4");
    Click(main_, "Command5");
    QVERIFY(!Shown("Form4") && !Shown("Form5"));
    QVERIFY(main_->isEnabled());

    Click(main_, "Command8");
    QPointer<QWidget> form8 = Shown("Form8");
    QVERIFY(form8);
    QVERIFY(form8->isEnabled());
    QVERIFY(!main_->isEnabled());
    QVERIFY(!Shown("Form2"));
    QCOMPARE(Child<QGroupBox>(form8, "Frame1")->title(), QStringLiteral("TEAM CT scored "));
    QCOMPARE(Child<QGroupBox>(form8, "Frame2")->title(), QStringLiteral("TEAM TERRORIST scored "));
    QCOMPARE(Child<QListView>(form8, "List1")->model()->rowCount(), 0);
    QCOMPARE(Child<QListView>(form8, "List2")->model()->rowCount(), 0);
    PressClose(form8);
    QVERIFY(form8.isNull());
    QVERIFY(main_->isEnabled());
  }

  void viewAmxChatAndItsDetail() {
    main_->OpenPath(logPath_);
    QVERIFY(main_->state().logValid);
    Click(main_, "Command4");
    QPointer<QWidget> form4 = Shown("Form4");
    QVERIFY(form4);
    QVERIFY(form4->isEnabled());
    QVERIFY(!main_->isEnabled());
    QVERIFY(!Shown("Form2"));
    QCOMPARE(main_->progress().caption(), QString());  // closed: the next scan starts blank
    auto* list = Child<QListView>(form4, "List1");
    const std::vector<std::string> expected = {"(PLAYER) Adm: check your rates", "(SERVER): admins to voice"};
    QCOMPARE(Rows(list), expected);

    DoubleClickRow(list, 0);
    QPointer<QWidget> form7 = Shown("Form7");
    QVERIFY(form7);
    QCOMPARE(Child<QLabel>(form7, "Label1")->text(), QStringLiteral("<  (PLAYER) Adm  >"));
    QCOMPARE(Child<QPlainTextEdit>(form7, "Text1")->toPlainText(), QStringLiteral("check your rates"));
    QCOMPARE(Child<QLabel>(form7, "Label2")->text(), QStringLiteral("4"));
    QVERIFY(!form4->isEnabled());
    PressClose(form7);
    QVERIFY(form7.isNull());
    QVERIFY(form4->isEnabled());
    QVERIFY(!main_->isEnabled());

    PressClose(form4);
    QVERIFY(form4.isNull());
    QVERIFY(main_->isEnabled());

    // Run again: a new window with the list scanned anew.
    Click(main_, "Command4");
    QCOMPARE(CountShown("Form4"), 1);
    QCOMPARE(Rows(Child<QListView>(Shown("Form4"), "List1")), expected);
  }

  void serverVarsFromItsButton() {
    main_->OpenPath(logPath_);
    Click(main_, "Command5");
    QPointer<QWidget> form5 = Shown("Form5");
    QVERIFY(form5);
    QCOMPARE(Child<QLabel>(form5, "Label1")->text(), QStringLiteral("<  SERVER  VARS >"));
    const std::vector<std::string> expected = {"mp_timelimit = 30", "mp_friendlyfire = 0"};
    QCOMPARE(Rows(Child<QListView>(form5, "List1")), expected);
    QVERIFY(!main_->isEnabled());
    PressClose(form5);
    QVERIFY(main_->isEnabled());
  }

  void scoresTableOfALoadedLog() {
    main_->OpenPath(logPath_);
    Click(main_, "Command8");
    QWidget* form8 = Shown("Form8");
    QVERIFY(form8);
    QCOMPARE(Child<QGroupBox>(form8, "Frame1")->title(), QStringLiteral("Team CT scored 12 "));
    QCOMPARE(Child<QGroupBox>(form8, "Frame2")->title(), QStringLiteral("Team TERRORIST scored 9 "));
    QCOMPARE(Rows(Child<QListView>(form8, "List1")), std::vector<std::string>{"Alpha    1/1"});
    const std::vector<std::string> terrorists = {"Adm    0/0", "Bravo    1/1", "Console    0/0"};
    QCOMPARE(Rows(Child<QListView>(form8, "List2")), terrorists);
    PressClose(form8);
    QVERIFY(main_->isEnabled());
  }

  // A double click in the player list: the dossier of the current item; the
  // names reached through renames join the player list and stay there.
  void playerInfoFromADoubleClick() {
    main_->OpenPath(logPath_);
    auto* list2 = Child<QListView>(main_, "List2");
    // The new name of the rename never starts a line: the player finder
    // does not list it.
    const std::vector<std::string> found = {"Adm", "Alpha", "Bravo", "Console"};
    QCOMPARE(Rows(list2), found);
    DoubleClickRow(list2, RowOf(list2, QStringLiteral("Bravo")));
    QPointer<QWidget> form6 = Shown("Form6");
    QVERIFY(form6);
    QVERIFY(form6->isEnabled());
    QVERIFY(!main_->isEnabled());
    QCOMPARE(Child<QLabel>(form6, "Label1")->text(), QStringLiteral("<  PLAYER INFO  >"));
    QCOMPARE(Child<QLabel>(form6, "Label2_0")->text(), QStringLiteral("Names:  \" Bravo \" ,  \" Brave \" , "));
    QCOMPARE(Child<QLabel>(form6, "Label2_3")->text(), QStringLiteral("Frags: 1/1"));
    QCOMPARE(Rows(Child<QListView>(form6, "List5")), std::vector<std::string>{"Alpha"});
    const std::vector<std::string> players = {"Adm", "Alpha", "Brave", "Bravo", "Console"};
    QCOMPARE(Rows(list2), players);
    // The double-clicked player is still the selected and current item, in
    // the view and in the state the chat decoder reads.
    const QModelIndexList selected = list2->selectionModel()->selectedRows();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first().row(), 3);
    QCOMPARE(list2->currentIndex().row(), 3);
    QVERIFY(main_->state().players.IsSelected(3));
    QVERIFY(!main_->state().players.IsSelected(2));
    PressClose(form6);
    QVERIFY(form6.isNull());
    QVERIFY(main_->isEnabled());
    QCOMPARE(Rows(list2), players);
  }

  void playerListDoubleClickNeedsAValidLog() {
    main_->state().players.Add("Alpha");
    main_->RefreshFromState();
    DoubleClickRow(Child<QListView>(main_, "List2"), 0);
    QVERIFY(!Shown("Form6"));
    QVERIFY(main_->isEnabled());
  }

  // A double click in the result list: the detail with the opener flag "1";
  // its "Close" enables the main window.
  void detailFromTheResultList() {
    main_->OpenPath(logPath_);
    // No selected line: nothing opens.
    QVERIFY(ShowResultDetail(*main_, -1) == nullptr);
    QVERIFY(ShowPlayerInfo(*main_, -1) == nullptr);
    QVERIFY(!Shown("Form7") && !Shown("Form6"));
    QVERIFY(main_->isEnabled());

    Child<QListView>(main_, "List2")->selectAll();
    Click(main_, "Command3");
    auto* list1 = Child<QListView>(main_, "List1");
    const int row = RowOf(list1, QStringLiteral("(T) Bravo say_team: rush b"));
    DoubleClickRow(list1, row);
    QPointer<QWidget> form7 = Shown("Form7");
    QVERIFY(form7);
    QCOMPARE(Child<QLabel>(form7, "Label1")->text(), QStringLiteral("<  (T) Bravo say_team:  >"));
    QCOMPARE(Child<QPlainTextEdit>(form7, "Text1")->toPlainText(), QStringLiteral("rush b"));
    QCOMPARE(Child<QLabel>(form7, "Label2")->text(), QStringLiteral("1"));
    QVERIFY(!main_->isEnabled());
    PressClose(form7);
    QVERIFY(form7.isNull());
    QVERIFY(main_->isEnabled());
  }

  // "Cancelar" during a report: the window stays open and enabled with the
  // lines found so far, the main window disabled until its "Close".
  void cancelDuringAReportKeepsItsLines() {
    std::string log = Line("16:40:00", R"(Log file started (file "x.log") (game "cstrike"))");
    for (int i = 0; i < 200; ++i) log += Line("16:40:12", "Server cvar \"v" + std::to_string(i) + "\" = \"1\"");
    QFile f(logPath_);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(log.data(), static_cast<qint64>(log.size()));
    f.close();
    main_->OpenPath(logPath_);

    int shows = 0;
    main_->progress().setShowHook([&shows](ProgressDialog& d) {
      if (++shows == 3) QTest::mouseClick(Child<QPushButton>(&d, "Command1"), Qt::LeftButton);
    });
    Click(main_, "Command5");
    main_->progress().setShowHook(nullptr);
    QWidget* form5 = Shown("Form5");
    QVERIFY(form5);
    QVERIFY(form5->isEnabled());
    QVERIFY(!main_->isEnabled());
    QVERIFY(!Shown("Form2"));
    const std::vector<std::string> expected = {"v0 = 1", "v1 = 1", "v2 = 1", "v3 = 1"};
    QCOMPARE(Rows(Child<QListView>(form5, "List1")), expected);
    PressClose(form5);
    QVERIFY(main_->isEnabled());
  }

  // Every report window shows what quillet-cli prints for the same log.
  void windowsMatchTheCommandLineTool() {
    const QString sample = QStringLiteral(QUILLET_SOURCE_DIR "/examples/sample.log");
    if (RunCli({QStringLiteral("--version")}).isEmpty()) QSKIP("quillet-cli is not built");
    main_->OpenPath(sample);
    QVERIFY(main_->state().logValid);

    Click(main_, "Command4");
    QCOMPARE(JoinedRows(Child<QListView>(Shown("Form4"), "List1")), RunCli({"amx-chat", sample}));
    PressClose(Shown("Form4"));

    Click(main_, "Command5");
    QCOMPARE(JoinedRows(Child<QListView>(Shown("Form5"), "List1")), RunCli({"cvars", sample}));
    PressClose(Shown("Form5"));

    Click(main_, "Command8");
    QWidget* form8 = Shown("Form8");
    const QByteArray scores = Child<QGroupBox>(form8, "Frame1")->title().toUtf8() + '\n' +
                              JoinedRows(Child<QListView>(form8, "List1"), "\t") +
                              Child<QGroupBox>(form8, "Frame2")->title().toUtf8() + '\n' +
                              JoinedRows(Child<QListView>(form8, "List2"), "\t");
    QCOMPARE(scores, RunCli({"scores", sample}));
    PressClose(form8);

    for (const QString& name : {QStringLiteral("Bob"), QStringLiteral("Nadia")}) {
      auto* list2 = Child<QListView>(main_, "List2");
      DoubleClickRow(list2, RowOf(list2, name));
      auto* form6 = qobject_cast<PlayerInfoWindow*>(Shown("Form6"));
      QVERIFY(form6);
      QByteArray info;
      for (int i = 0; i < 6; ++i) info += form6->label2(i)->text().toUtf8() + '\n';
      info += Child<QPlainTextEdit>(form6, "Text1")->toPlainText().toUtf8() + '\n';
      info += JoinedRows(Child<QListView>(form6, "List5"), "\t");
      QCOMPARE(info, RunCli({"player-info", sample, name}));
      PressClose(form6);
    }
  }

 private:
  QTemporaryDir dir_;
  QString logPath_;
  MainWindow* main_ = nullptr;
};

QTEST_MAIN(ReportCommandsTest)
#include "report_commands_test.moc"
