// The main window against its real controls: opening a log through the
// browser, Cancel, the commands and the valid-log flag, Decode Chat with its
// filters and cancel, Save, and the search box of the result list.
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/list_model.h"
#include "app/log_browser.h"
#include "app/main_window.h"
#include "app/progress_dialog.h"
#include "desktop_test_util.h"

using namespace desktop_test;
using quillet::app::MainWindow;
using quillet::app::ProgressDialog;

namespace {

// Reads the caption of the label named `label`; `Find` stops the whole run with qFatal when no
// such label exists, so a renamed control fails loudly instead of comparing against null.
QString Text(QObject* root, const char* label) { return Find<QLabel>(root, label)->text(); }

// 1-based position of the last occurrence of `word` in `text`, letter case ignored.
long long LastNoCase(std::string text, const std::string& word) {
  // Only `text` is lowered, so `word` must already be lower case: with text "Say x SAY" and word
  // "say" the lowered copy is "say x say", rfind gives 6 and the result is 7.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // When `word` is absent, rfind returns npos, which becomes -1 as a long long, so the result is
  // 0.
  return static_cast<long long>(text.rfind(word)) + 1;
}

}  // namespace

// The filter boxes in the order of the kinds they hide: say, say_team, Tsay,
// Csay, Psay, Server.
const char* const kFilterBoxes[6] = {"sayCheck", "sayTeamCheck", "tsayCheck", "csayCheck", "psayCheck", "serverCheck"};

// Drives a real MainWindow with mouse and key events and reads back its controls and state. Every
// test uses the one scratch folder that initTestCase fills, and OpenThroughBrowser changes the
// process's current folder as it goes.
class DesktopMainTest : public QObject {
  Q_OBJECT

 private:
  // Scratch folder with a "logs" sub-folder; QTemporaryDir removes it when the test object is
  // destroyed.
  QTemporaryDir dir_;
  // Absolute path of logs/game.log, which holds SmallLog(); set once in initTestCase.
  QString logPath_;

  // Opens `name` of the scratch folder's "logs" sub-folder as the user does:
  // "Open Log", the folder opened in the folders list, a click on the file, Ok.
  void OpenThroughBrowser(MainWindow& w, const QString& name) {
    // The browser starts in the current folder, so this makes "logs" appear in its folders list.
    QDir::setCurrent(dir_.path());
    QTest::mouseClick(Find<QPushButton>(&w, "openLogButton"), Qt::LeftButton);
    // The main window stays disabled for as long as the browser is open.
    QVERIFY(!w.isEnabled());
    auto* browser = w.browser();
    QVERIFY(browser);
    // Clicks sent before the browser is on screen could miss its lists.
    QVERIFY(QTest::qWaitForWindowExposed(browser));
    auto* dir1 = Find<QListWidget>(browser, "foldersList");
    const int logsRow = RowOf(dir1, QStringLiteral("logs"));
    QVERIFY(logsRow >= 0);
    // A double click enters the folder; the next check proves the browser really moved into logs.
    DoubleClickRow(dir1, logsRow);
    QCOMPARE(browser->directory(), QDir(dir_.filePath(QStringLiteral("logs"))).absolutePath());
    auto* file1 = Find<QListWidget>(browser, "filesList");
    // RowOf compares trimmed item text, so padding around the names in the list does not matter.
    const int row = RowOf(file1, name);
    QVERIFY(row >= 0);
    ClickRow(file1, row);
    // A failed check above only returns from this helper; the failure is still recorded against
    // the calling test.
    QTest::mouseClick(Find<QPushButton>(browser, "okButton"), Qt::LeftButton);
  }

  QListView* List(MainWindow& w, const char* name) { return Find<QListView>(&w, name); }

 private slots:
  // Runs once before the other slots. notes.log has no header line and is the "not a log" case;
  // other.txt does not end in .log.
  void initTestCase() {
    QVERIFY(dir_.isValid());
    QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("logs")));
    logPath_ = dir_.filePath(QStringLiteral("logs/game.log"));
    WriteFile(logPath_, SmallLog());
    WriteFile(dir_.filePath(QStringLiteral("logs/notes.log")), "just some notes, no header here at all......\n");
    WriteFile(dir_.filePath(QStringLiteral("logs/other.txt")), "not listed");
  }

  void windowLayout() {
    MainWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.objectName(), QStringLiteral("mainWindow"));
    // The expected title is two names separated by exactly 78 spaces.
    QCOMPARE(w.windowTitle(), QStringLiteral("Toveld CS Tools") + QString(78, QLatin1Char(' ')) + "Quillet");
    QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    // 15 twips a pixel at 96 DPI: 12420 x 9645 twips of client area.
    QCOMPARE(w.size(), QSize(828, 643));
    // One expected control: its object name, its geometry and, for buttons and group boxes only,
    // its caption.
    struct Control {
      const char* name;
      QRect place;  // in pixels
      const char* caption;
    };
    // Places are relative to each widget's parent. For example, serverVarsButton at (9,14) lies
    // inside optionsFrame, as the check after the loop confirms.
    const Control controls[] = {
        {"resultsList", {9, 6, 599, 602}, nullptr},
        {"playersList", {617, 7, 203, 290}, nullptr},
        {"decodeChatButton", {730, 304, 90, 21}, "Decode Chat"},
        {"optionsFrame", {617, 329, 203, 75}, "Options:"},
        {"serverVarsButton", {9, 14, 95, 16}, "Server Vars"},
        {"amxChatButton", {106, 14, 91, 16}, "View Amx_Chat"},
        {"playerEventsButton", {9, 33, 95, 16}, "Player Events"},
        {"adminEventsButton", {106, 33, 91, 16}, "Admin Events"},
        {"scoresTableButton", {9, 52, 95, 16}, "Scores Table"},
        {"blankButton", {106, 52, 91, 16}, ""},
        {"infoFrame", {617, 407, 203, 96}, "Info:"},
        {"filterFrame", {617, 507, 202, 128}, "Filter:"},
        {"saveButton", {8, 617, 80, 19}, "Save"},
        {"findInResultsEdit", {140, 616, 343, 21}, nullptr},
        {"openLogButton", {527, 617, 80, 19}, "Open Log"},
    };
    for (const Control& c : controls) {
      auto* widget = Find<QWidget>(&w, c.name);
      QCOMPARE(widget->geometry(), c.place);
      // Only buttons and group boxes compare captions. blankButton must have empty text, and a
      // null caption is only ever given to widgets of other kinds.
      if (auto* button = qobject_cast<QPushButton*>(widget)) QCOMPARE(button->text(), QString::fromLatin1(c.caption));
      if (auto* frame = qobject_cast<QGroupBox*>(widget)) QCOMPARE(frame->title(), QString::fromLatin1(c.caption));
    }
    QCOMPARE(Find<QWidget>(&w, "serverVarsButton")->parentWidget()->objectName(), QStringLiteral("optionsFrame"));
    QCOMPARE(List(w, "playersList")->toolTip(), QStringLiteral("Tip: Doble Click para info sobre el player."));
    QCOMPARE(List(w, "playersList")->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(List(w, "resultsList")->selectionMode(), QAbstractItemView::SingleSelection);
    // Captions in the same order as kFilterBoxes, so index i pairs each box with its caption.
    const char* boxes[] = {"say", "say_team", "Tsay", "Csay", "Psay", "Server"};
    for (int i = 0; i < 6; ++i) {
      auto* box = Find<QCheckBox>(&w, kFilterBoxes[i]);
      QCOMPARE(box->text(), QString::fromLatin1(boxes[i]));
      QVERIFY(!box->isChecked());
    }
    QCOMPARE(Text(&w, "dateLabel"), QStringLiteral("Date:"));
    QCOMPARE(Text(&w, "timeLabel"), QStringLiteral("Time:"));
    QCOMPARE(Text(&w, "playersCountLabel"), QStringLiteral("Players:"));
    QCOMPARE(Text(&w, "scoresLabel"), QStringLiteral("Scores:"));
    QCOMPARE(Text(&w, "findWordLabel"), QStringLiteral("Find Word:"));
    // A new window starts without a valid log.
    QVERIFY(!w.state().logValid);

    // The controls keep their places when the window is resized.
    w.resize(1000, 800);
    // Lets pending events run so any layout pass caused by the resize takes place before the
    // geometries are read.
    QTest::qWait(0);
    QCOMPARE(Find<QWidget>(&w, "resultsList")->geometry(), QRect(9, 6, 599, 602));
    QCOMPARE(Find<QWidget>(&w, "openLogButton")->geometry(), QRect(527, 617, 80, 19));
  }

  void openLogThroughTheBrowser() {
    // Created before the window so that every message box of this test is recorded; its destructor
    // removes the hook.
    Messages messages;
    MainWindow w;
    w.show();
    OpenThroughBrowser(w, QStringLiteral("game.log"));
    QVERIFY(w.isEnabled());
    // The browser is gone once Ok has loaded the log.
    QVERIFY(!w.browser());
    // Date and time come from the header line "L 10/18/2007 - 16:40:12: ...".
    QCOMPARE(Text(&w, "dateLabel"), QStringLiteral("Date: 10/18/2007"));
    QCOMPARE(Text(&w, "timeLabel"), QStringLiteral("Time: 16:40:12"));
    QCOMPARE(Text(&w, "playersCountLabel"), QStringLiteral("Players: 3"));
    QCOMPARE(w.state().logDate, std::string("10/18/2007"));
    QCOMPARE(w.state().logTime, std::string("16:40:12"));
    QVERIFY(w.state().logValid);
    // Alphabetical order, not the log's order (Bob, Nadia, Ann).
    QCOMPARE(Rows(List(w, "playersList")), (QStringList{"Ann", "Bob", "Nadia"}));
    // The player search's last caption names the last line feed.
    QCOMPARE(w.progress().caption(), QStringLiteral("Finding Players %1").arg(SmallLog().size()));
    QVERIFY(!w.progress().isVisible());
    // The stored path uses native separators in the file-system encoding.
    QCOMPARE(w.state().lastPickedPath, QFile::encodeName(QDir::toNativeSeparators(logPath_)).toStdString());
    QCOMPARE(messages.Take(), QStringList());
  }

  void openPathAsFromTheCommandLine() {
    MainWindow w;
    w.show();
    w.OpenPath(logPath_);
    QVERIFY(w.isEnabled());
    QVERIFY(w.state().logValid);
    QCOMPARE(Rows(List(w, "playersList")), (QStringList{"Ann", "Bob", "Nadia"}));

    // A path in a folder that does not exist loads nothing, even when the
    // current folder holds a file of that name.
    Messages messages;
    // The current folder holds a game.log, so a load that fell back to the bare file name would
    // succeed and show up here.
    QDir::setCurrent(dir_.filePath(QStringLiteral("logs")));
    w.OpenPath(dir_.filePath(QStringLiteral("gone/game.log")));
    // A single message, where the browser gives two for a bad file.
    QCOMPARE(messages.Take(), QStringList{"Not a Cs Log !"});
    QVERIFY(!w.state().logValid);
    QCOMPARE(List(w, "playersList")->model()->rowCount(), 0);
    QVERIFY(w.isEnabled());
  }

  void notALogAndCancelKeepTheFlag() {
    Messages messages;
    MainWindow w;
    w.show();
    // Set before anything else so the later Cancel can be shown to leave this box alone.
    Find<QLineEdit>(&w, "findInResultsEdit")->setText(QStringLiteral("kept"));

    // Ok on a file without a header: both the pick and Ok say so; the flag is "0".
    OpenThroughBrowser(w, QStringLiteral("notes.log"));
    // One message comes from picking the file in the list and one from Ok.
    QCOMPARE(messages.Take(), (QStringList{"Not a Cs Log !", "Not a Cs Log !"}));
    QVERIFY(!w.state().logValid);
    QCOMPARE(List(w, "playersList")->model()->rowCount(), 0);
    QCOMPARE(Text(&w, "dateLabel"), QStringLiteral("Date:"));

    // A valid log, then "Open Log" and Cancel: everything is reset but the flag.
    OpenThroughBrowser(w, QStringLiteral("game.log"));
    QVERIFY(w.state().logValid);
    // A ticked filter and a typed word, so the reset done by the next "Open Log" can be seen.
    Find<QCheckBox>(&w, "tsayCheck")->setChecked(true);
    Find<QLineEdit>(&w, "findWordEdit")->setText(QStringLiteral("word"));
    QTest::mouseClick(Find<QPushButton>(&w, "openLogButton"), Qt::LeftButton);
    QVERIFY(w.browser());
    // The buffer is emptied as soon as the browser opens, before Ok or Cancel.
    QVERIFY(w.state().Buffer().empty());
    QTest::mouseClick(Find<QPushButton>(w.browser(), "cancelButton"), Qt::LeftButton);
    QVERIFY(w.isEnabled());
    QVERIFY(!w.browser());
    QVERIFY(w.state().logValid);
    // The stored date survives Cancel even though the labels below go back to their bare captions.
    QCOMPARE(w.state().logDate, std::string("10/18/2007"));
    QCOMPARE(Text(&w, "dateLabel"), QStringLiteral("Date:"));
    QCOMPARE(Text(&w, "timeLabel"), QStringLiteral("Time:"));
    QCOMPARE(Text(&w, "playersCountLabel"), QStringLiteral("Players:"));
    QVERIFY(!Find<QCheckBox>(&w, "tsayCheck")->isChecked());
    QVERIFY(Find<QLineEdit>(&w, "findWordEdit")->text().isEmpty());
    // The search box of the result list is not part of the reset.
    QCOMPARE(Find<QLineEdit>(&w, "findInResultsEdit")->text(), QStringLiteral("kept"));
    QVERIFY(w.state().Buffer().empty());
    QCOMPARE(List(w, "playersList")->model()->rowCount(), 0);

    // From the start (flag "0"), Open Log and Cancel leave "0".
    MainWindow fresh;
    fresh.show();
    QTest::mouseClick(Find<QPushButton>(&fresh, "openLogButton"), Qt::LeftButton);
    QTest::mouseClick(Find<QPushButton>(fresh.browser(), "cancelButton"), Qt::LeftButton);
    QVERIFY(!fresh.state().logValid);
    QVERIFY(fresh.isEnabled());
  }

  void commandsNeedAValidLogExceptScores() {
    MainWindow w;
    w.show();
    int prompts = 0;
    // The prompt stands in for the save dialog; an empty path means the dialog was cancelled, and
    // the counter shows whether Save reached it at all.
    w.setSavePathPrompt([&prompts] {
      ++prompts;
      return QString();
    });
    QSignalSpy amx(&w, &MainWindow::viewAmxChatRequested);
    QSignalSpy vars(&w, &MainWindow::serverVarsRequested);
    QSignalSpy scores(&w, &MainWindow::scoresTableRequested);
    QSignalSpy player(&w, &MainWindow::playerActivated);
    // Put straight into the state and pushed to the list by RefreshFromState, so row 0 exists with
    // no log loaded.
    w.state().Players().Add("Bob");  // a player the flag keeps out of reach
    w.RefreshFromState();
    // With the flag down, every button is clicked; of these only Scores Table sends its request.
    for (const char* name : {"saveButton", "decodeChatButton", "amxChatButton", "serverVarsButton",
                             "playerEventsButton", "adminEventsButton", "scoresTableButton", "blankButton"}) {
      QTest::mouseClick(Find<QPushButton>(&w, name), Qt::LeftButton);
    }
    ClickRow(List(w, "playersList"), 0);
    DoubleClickRow(List(w, "playersList"), 0);
    QCOMPARE(prompts, 0);
    QCOMPARE(amx.count(), 0);
    QCOMPARE(vars.count(), 0);
    QCOMPARE(player.count(), 0);
    QCOMPARE(scores.count(), 1);
    QVERIFY(!w.progress().isVisible());
    QVERIFY(w.state().results.empty());
    QVERIFY(w.isEnabled());

    // With a valid log every request goes out.
    w.state().logValid = true;
    QTest::mouseClick(Find<QPushButton>(&w, "amxChatButton"), Qt::LeftButton);
    QTest::mouseClick(Find<QPushButton>(&w, "serverVarsButton"), Qt::LeftButton);
    DoubleClickRow(List(w, "playersList"), 0);
    QCOMPARE(amx.count(), 1);
    QCOMPARE(vars.count(), 1);
    QCOMPARE(player.count(), 1);
    // playerActivated carries the row that was double-clicked.
    QCOMPARE(player.first().first().toInt(), 0);
  }

  // The player list is sorted, so rows 0, 1 and 2 are Ann, Bob and Nadia. `ticked` is a 1-based
  // index into kFilterBoxes.
  void decodeChatWithSelectionFilterAndFindWord_data() {
    QTest::addColumn<QList<int>>("selected");  // rows of Ann, Bob, Nadia
    QTest::addColumn<int>("ticked");           // filter box 1-6, 0 for none
    QTest::addColumn<QString>("word");
    QTest::addColumn<QStringList>("lines");
    // say_team hidden: Nadia's team say drops out, and the server line appears although no player
    // row names it.
    QTest::newRow("Bob and Nadia, say_team hidden")
        << QList<int>{1, 2} << 2 << QString()
        << QStringList{"(CT) Bob say: hello all", "(T) Nadia say: nice shot", "(SERVER) say: welcome"};
    QTest::newRow("all, Find Word in capitals")
        << QList<int>{0, 1, 2} << 0 << QStringLiteral("HELLO")
        << QStringList{"(CT) Bob say: hello all", "(SERVER) say: welcome", "(CT) Ann say: Hello again"};
    // Ticked value 1 also ticks serverCheck in the test body, so only Nadia's team say remains.
    QTest::newRow("Nadia, say hidden, server hidden")
        << QList<int>{2} << 1 << QString() << QStringList{"(T) Nadia say_team: rush b"};
    // The blank is kept. "all" ends Bob's message, so no text follows it and there is no hit.
    QTest::newRow("Find Word with a trailing blank")
        << QList<int>{0, 1, 2} << 6 << QStringLiteral("all ") << QStringList{};
  }

  void decodeChatWithSelectionFilterAndFindWord() {
    QFETCH(QList<int>, selected);
    QFETCH(int, ticked);
    QFETCH(QString, word);
    QFETCH(QStringList, lines);
    MainWindow w;
    w.show();
    OpenThroughBrowser(w, QStringLiteral("game.log"));
    QListView* list2 = List(w, "playersList");
    for (int i = 0; i < selected.size(); ++i)
      ClickRow(list2, selected[i], i == 0 ? Qt::NoModifier : Qt::ControlModifier);
    if (ticked) Find<QCheckBox>(&w, kFilterBoxes[ticked - 1])->setChecked(true);
    if (ticked == 1) Find<QCheckBox>(&w, "serverCheck")->setChecked(true);
    Find<QLineEdit>(&w, "findWordEdit")->setText(word);
    QTest::mouseClick(Find<QPushButton>(&w, "decodeChatButton"), Qt::LeftButton);
    QCOMPARE(Rows(List(w, "resultsList")), lines);
    QVERIFY(w.isEnabled());
    QVERIFY(!w.progress().isVisible());
    // Every data row expects the same caption: the 1-based position of the last "say" in the
    // lowered log, so the scan always reaches the end.
    QCOMPARE(w.progress().caption(), QStringLiteral("decodificando chat %1").arg(LastNoCase(SmallLog(), "say")));
  }

  // Decode Chat finds its hits in the places it listed for the log; a log
  // opened next is decoded from its own text.
  void aLogOpenedAfterAnotherIsDecodedFromItsOwnText() {
    // A second log whose list is Ann, Bob (rows 0 and 1); its hits lie at other offsets than those
    // of game.log.
    WriteFile(dir_.filePath(QStringLiteral("logs/next.log")),
              "L 10/18/2007 - 16:40:12: Log file started (file \"logs/L1018002.log\") (game \"cstrike\")\n" +
                  Line("\"Ann<4><STEAM_0:1:99><CT>\" say \"second log\"") +
                  Line("\"Bob<12><STEAM_0:0:7><CT>\" say_team \"b site\""));
    MainWindow w;
    w.show();
    // A click on row 0 followed by a Shift click on `lastRow` selects the whole range, then Decode
    // Chat runs and the result rows are returned.
    const auto decodeAll = [&](int lastRow) {
      ClickRow(List(w, "playersList"), 0);
      ClickRow(List(w, "playersList"), lastRow, Qt::ShiftModifier);
      QTest::mouseClick(Find<QPushButton>(&w, "decodeChatButton"), Qt::LeftButton);
      return Rows(List(w, "resultsList"));
    };
    OpenThroughBrowser(w, QStringLiteral("game.log"));
    // Five hits: Bob's say, Nadia's say and team say, the server say and Ann's say.
    QCOMPARE(decodeAll(2).size(), 5);
    OpenThroughBrowser(w, QStringLiteral("next.log"));
    // Only next.log's own lines appear, with nothing carried over from game.log.
    QCOMPARE(decodeAll(1), (QStringList{"(CT) Ann say: second log", "(CT) Bob say_team: b site"}));
  }

  void decodeChatWithoutSelectionDoesNothing() {
    MainWindow w;
    w.show();
    OpenThroughBrowser(w, QStringLiteral("game.log"));
    // Results put in by hand, to show that Decode Chat with no player selected leaves them
    // untouched.
    w.state().results = {"earlier line"};
    w.RefreshFromState();
    QTest::mouseClick(Find<QPushButton>(&w, "decodeChatButton"), Qt::LeftButton);
    QCOMPARE(Rows(List(w, "resultsList")), QStringList{"earlier line"});
    QVERIFY(!w.progress().isVisible());
  }

  void cancelDuringDecodeChatKeepsTheLinesSoFar() {
    MainWindow w;
    w.show();
    OpenThroughBrowser(w, QStringLiteral("game.log"));
    ClickRow(List(w, "playersList"), 0);
    ClickRow(List(w, "playersList"), 2, Qt::ShiftModifier);  // Ann to Nadia
    ProgressDialog& progress = w.progress();
    int shows = 0;
    bool disabledDuringScan = false;
    // The hook runs each time the dialog is shown during the scan; on the second show it clicks
    // the dialog's Cancel.
    progress.setShowHook([&](ProgressDialog& p) {
      ++shows;
      // During the scan, the main window is disabled while the dialog is visible and enabled.
      disabledDuringScan = !w.isEnabled() && p.isVisible() && p.isEnabled();
      if (shows == 2) QTest::mouseClick(p.findChild<QPushButton*>(QStringLiteral("cancelButton")), Qt::LeftButton);
    });
    QTest::mouseClick(Find<QPushButton>(&w, "decodeChatButton"), Qt::LeftButton);
    // Removed so that the second scan below runs without cancelling.
    progress.setShowHook(nullptr);
    // The second hit (Nadia's say) still ran its step; the scan stopped there.
    QCOMPARE(shows, 2);
    QVERIFY(disabledDuringScan);
    QCOMPARE(Rows(List(w, "resultsList")), (QStringList{"(CT) Bob say: hello all", "(T) Nadia say: nice shot"}));
    QVERIFY(progress.cancelFlag());
    // Read twice: reading the flag does not lower it.
    QVERIFY(progress.cancelFlag());
    QVERIFY(w.isEnabled());
    QVERIFY(!progress.isVisible());
    // The 1-based position of Nadia's say keyword, which the caption names because the scan
    // stopped there.
    const long long nadiaSay = static_cast<long long>(SmallLog().find("say \"nice")) + 1;
    QCOMPARE(progress.caption(), QStringLiteral("decodificando chat %1").arg(nadiaSay));

    // The next scan starts with the flag down and runs to the end.
    QTest::mouseClick(Find<QPushButton>(&w, "decodeChatButton"), Qt::LeftButton);
    QVERIFY(!progress.cancelFlag());
    QCOMPARE(List(w, "resultsList")->model()->rowCount(), 5);
  }

  void saveWritesTheListWithCrLf() {
    Messages messages;
    MainWindow w;
    w.show();
    OpenThroughBrowser(w, QStringLiteral("game.log"));
    // A UTF-8 line and an empty line, to show that bytes are written unchanged and that empty
    // lines still end in a line break.
    w.state().results = {"(CT) Bob say: hello all", "caf\xc3\xa9", ""};
    w.RefreshFromState();
    const QString target = dir_.filePath(QStringLiteral("saved"));  // no extension added
    // Longer than the new content, so a file that was not truncated would show its old tail.
    WriteFile(target, "old content that is longer than the new one ...........................");
    w.setSavePathPrompt([&] { return target; });
    QTest::mouseClick(Find<QPushButton>(&w, "saveButton"), Qt::LeftButton);
    // Every line ends in CR LF, the last one too; the empty line becomes a bare CR LF.
    QCOMPARE(ReadFile(target), QByteArray("(CT) Bob say: hello all\r\ncaf\xc3\xa9\r\n\r\n"));
    QVERIFY(!QFile::exists(target + ".log"));

    // An empty list gives an empty file; a cancelled dialog writes nothing.
    w.state().results.clear();
    w.RefreshFromState();
    // The prompt still returns `target`; an empty list empties the file.
    QTest::mouseClick(Find<QPushButton>(&w, "saveButton"), Qt::LeftButton);
    QCOMPARE(ReadFile(target).size(), 0);
    w.state().results = {"x"};
    // An empty path counts as cancelled: "x" is not written and the file stays empty.
    w.setSavePathPrompt([] { return QString(); });
    QTest::mouseClick(Find<QPushButton>(&w, "saveButton"), Qt::LeftButton);
    QCOMPARE(ReadFile(target).size(), 0);

    // A folder that does not exist: a message naming the file, the list kept.
    const QString bad = dir_.filePath(QStringLiteral("missing/out.log"));
    w.setSavePathPrompt([&] { return bad; });
    QTest::mouseClick(Find<QPushButton>(&w, "saveButton"), Qt::LeftButton);
    const QStringList shown = messages.Take();
    QCOMPARE(shown.size(), 1);
    // The message names the file with native separators; on failure QVERIFY2 prints the text
    // shown.
    QVERIFY2(shown.first().contains(QDir::toNativeSeparators(bad)), qPrintable(shown.first()));
    // The list in the state survives the failed write.
    QCOMPARE(w.state().results, std::vector<std::string>{"x"});
  }

  void theSaveDialog() {
    MainWindow w;
    w.show();
    OpenThroughBrowser(w, QStringLiteral("game.log"));
    w.state().results = {"one", "two"};
    w.RefreshFromState();
    // A null prompt makes Save open the real QFileDialog.
    w.setSavePathPrompt(nullptr);
    const QString target = dir_.filePath(QStringLiteral("chosen.log"));
    bool seen = false;
    // The dialog as it opens: the one filter, no name, a question before a
    // file is replaced, no extension added. A name is typed and accepted.
    QTimer::singleShot(0, this, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog);
      seen = true;
      QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
      QCOMPARE(dialog->nameFilters(), QStringList{"Cs Logs(*.log)"});
      QVERIFY(!dialog->testOption(QFileDialog::DontConfirmOverwrite));
      QCOMPARE(dialog->defaultSuffix(), QString());
      // The name field of Qt's widget-based file dialog is found by this object name.
      auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      QVERIFY(name);
      QCOMPARE(name->text(), QString());
      name->setText(target);
      // Return accepts the dialog with the typed name.
      QTest::keyClick(name, Qt::Key_Return);
    });
    QTest::mouseClick(Find<QPushButton>(&w, "saveButton"), Qt::LeftButton);
    QVERIFY(seen);
    QCOMPARE(ReadFile(target), QByteArray("one\r\ntwo\r\n"));

    // Choosing that file again asks first; answering no keeps it.
    w.state().results = {"three"};
    bool asked = false;
    QTimer::singleShot(0, this, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog);
      // Queued before Return is pressed, so it fires inside the overwrite question's own modal
      // loop. It answers No, then rejects the file dialog through one more zero timer.
      QTimer::singleShot(0, this, [&, dialog] {
        auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(question);
        asked = true;
        QTest::mouseClick(question->button(QMessageBox::No), Qt::LeftButton);
        QTimer::singleShot(0, dialog, &QDialog::reject);
      });
      auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      name->setText(target);
      QTest::keyClick(name, Qt::Key_Return);
    });
    QTest::mouseClick(Find<QPushButton>(&w, "saveButton"), Qt::LeftButton);
    QVERIFY(asked);
    // Answering No and then rejecting leaves the file from the first save.
    QCOMPARE(ReadFile(target), QByteArray("one\r\ntwo\r\n"));
  }

  // Rows are "alpha one here", "Beta", "x alpha two", "gamma", "ALPHA". Each Enter searches
  // downward from the selected row, past it, and wraps to the top.
  void enterInFindBoxCyclesThroughMatches_data() {
    QTest::addColumn<int>("startRow");  // -1: nothing selected
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("visits");  // the selected row after each Enter
    // ALPHA matches rows 0, 2 and 4 without regard to case; after row 4 the search wraps back to
    // 0.
    QTest::newRow("no selection, case ignored, wraps") << -1 << "ALPHA" << QList<int>{0, 2, 4, 0};
    QTest::newRow("from the last line") << 4 << "alpha" << QList<int>{0, 2};
    // The search reaches the selected row again after wrapping, so a single match keeps it
    // selected.
    QTest::newRow("only the selected line matches") << 1 << "beta" << QList<int>{1, 1};
    // "one " matches inside row 0, where a blank follows "one".
    QTest::newRow("trailing blank counts") << -1 << "one " << QList<int>{0, 0};
    // "two" ends row 2, with no blank after it, so nothing matches.
    QTest::newRow("word at a line's end with a blank") << -1 << "two " << QList<int>{-1};
    // An empty box moves one row down each time: 3 becomes 4, then wraps to 0, then 1.
    QTest::newRow("empty box moves one line down") << 3 << "" << QList<int>{4, 0, 1};
    QTest::newRow("no match clears the selection") << 2 << "zzz" << QList<int>{-1, -1};
  }

  void enterInFindBoxCyclesThroughMatches() {
    QFETCH(int, startRow);
    QFETCH(QString, text);
    QFETCH(QList<int>, visits);
    MainWindow w;
    w.show();
    w.state().results = {"alpha one here", "Beta", "x alpha two", "gamma", "ALPHA"};
    w.RefreshFromState();
    QListView* list1 = List(w, "resultsList");
    // A start row of -1 leaves the list with no selection.
    if (startRow >= 0) ClickRow(list1, startRow);
    auto* text3 = Find<QLineEdit>(&w, "findInResultsEdit");
    text3->setText(text);
    for (int expected : visits) {
      QTest::keyClick(text3, Qt::Key_Return);
      const QModelIndexList selected = list1->selectionModel()->selectedRows();
      // -1 stands for an empty selection.
      QCOMPARE(selected.isEmpty() ? -1 : selected.first().row(), expected);
    }
  }

  void closingShowsTheCredits() {
    // On the heap, so the window can be closed and then deleted here after its credits are
    // checked.
    auto* w = new MainWindow;
    w->show();
    // Disabled (a dialog open), the window does not close.
    w->setEnabled(false);
    QVERIFY(!w->close());
    QVERIFY(!w->credits());
    w->setEnabled(true);
    // Once enabled again, the close is accepted, and the credits window exists and is visible.
    QVERIFY(w->close());
    QVERIFY(w->credits());
    QVERIFY(w->credits()->isVisible());
    QCOMPARE(w->credits()->objectName(), QStringLiteral("creditsWindow"));
    delete w;
  }
};

// QTEST_MAIN creates the QApplication and runs the private slots in the order they are declared,
// initTestCase first.
QTEST_MAIN(DesktopMainTest)
#include "desktop_main_test.moc"
