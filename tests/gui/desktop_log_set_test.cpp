// Several logs opened as one through the log browser (Ctrl- and Shift-click,
// "All *.log"), the files left out, the From / To time window, and a player
// chosen by an id in the Find Word box.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "app/log_browser.h"
#include "app/main_window.h"
#include "desktop_test_util.h"

using namespace desktop_test;
using quillet::app::LogBrowser;
using quillet::app::MainWindow;

namespace {

std::string Header(const std::string& when) {
  return "L " + when + ": Log file started (file \"logs/L.log\") (game \"cstrike\")\n";
}

// Three logs whose names do not follow their times; the morning's last line
// has no line feed. A player is named like another's id.
const std::string kFirst = Header("10/18/2007 - 16:40:12") +
                           "L 10/18/2007 - 16:41:02: \"Ann<4><[U:1:99]><CT>\" say \"first\"\n"
                           "L 10/18/2007 - 16:41:05: \"STEAM_0:0:1<6><STEAM_0:0:2><CT>\" say \"odd name\"\n";
const std::string kMorning =
    Header("10/19/2007 - 08:00:00") + "L 10/19/2007 - 08:00:05: \"Bob<12><STEAM_0:0:7><CT>\" say \"morning\"";
const std::string kEvening = Header("10/19/2007 - 20:00:00") +
                             "L 10/19/2007 - 20:00:10: \"Nadia<3><STEAM_0:1:1234><TERRORIST>\" say \"evening\"\n"
                             "L 10/19/2007 - 20:00:20: \"Zed<5><STEAM_0:0:1><TERRORIST>\" say \"late\"\n";
const std::string kNotes = "just some notes, no header here at all......\n";

QString Text(QObject* root, const char* label) { return Find<QLabel>(root, label)->text(); }

QString Bytes(std::size_t n) { return QString::number(n) + QStringLiteral(" Bytes"); }

}  // namespace

class DesktopLogSetTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;

  QString PathOf(const char* name) const { return QDir::toNativeSeparators(dir_.filePath(QString::fromLatin1(name))); }

  LogBrowser* Open(MainWindow& w) { return OpenBrowser(w, dir_.path()); }

  // Clicks on the named files, each with its keys held.
  void Click(LogBrowser* b, const QList<QPair<QString, Qt::KeyboardModifiers>>& clicks) {
    auto* files = Find<QListWidget>(b, "filesList");
    for (const auto& [name, mods] : clicks) {
      const int row = RowOf(files, name);
      QVERIFY2(row >= 0, qPrintable(name));
      ClickRow(files, row, mods);
    }
  }

  QStringList SetSummary(LogBrowser* b) {
    return {Text(b, "logsCountLabel"), Text(b, "logsSizeLabel"), Text(b, "firstLogLabel"), Text(b, "lastLogLabel")};
  }

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    WriteFile(dir_.filePath("a_evening.log"), kEvening);
    WriteFile(dir_.filePath("b_morning.log"), kMorning);
    WriteFile(dir_.filePath("c_first.log"), kFirst);
    WriteFile(dir_.filePath("empty.log"), "");
    WriteFile(dir_.filePath("notes.log"), kNotes);
    WriteFile(dir_.filePath("readme.txt"), "not a log");
  }

  // A pick of several files: the summary beside the list, then Ok: the logs in
  // the order of their headers, one line feed after a log without its own,
  // the files that fail the header check named in one message.
  void severalPickedLoadAsOne_data() {
    using Clicks = QList<QPair<QString, Qt::KeyboardModifiers>>;
    QTest::addColumn<Clicks>("clicks");
    QTest::addColumn<QStringList>("summary");
    QTest::addColumn<std::string>("buffer");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("players");
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    QTest::newRow("Ctrl-click, later log first")
        << Clicks{{"a_evening.log", none}, {"b_morning.log", Qt::ControlModifier}}
        << QStringList{"Logs: 2", "Size: " + Bytes(kEvening.size() + kMorning.size()), "First: 10/19/2007 - 08:00:00",
                       "Last: 10/19/2007 - 20:00:00"}
        << kMorning + "\n" + kEvening << QStringList{} << QStringList{"Bob", "Nadia", "Zed"};
    QTest::newRow("Shift-click over three")
        << Clicks{{"a_evening.log", none}, {"c_first.log", Qt::ShiftModifier}}
        << QStringList{"Logs: 3", "Size: " + Bytes(kEvening.size() + kMorning.size() + kFirst.size()),
                       "First: 10/18/2007 - 16:40:12", "Last: 10/19/2007 - 20:00:00"}
        << kFirst + kMorning + "\n" + kEvening << QStringList{}
        << QStringList{"Ann", "Bob", "Nadia", "STEAM_0:0:1", "Zed"};
    QTest::newRow("a file that fails the header check")
        << Clicks{{"b_morning.log", none}, {"notes.log", Qt::ControlModifier}}
        << QStringList{"Logs: 2", "Size: " + Bytes(kMorning.size() + kNotes.size()), "First: 10/19/2007 - 08:00:00",
                       "Last: 10/19/2007 - 08:00:00"}
        << kMorning << QStringList{"Left out, not read as Cs logs:\n" + PathOf("notes.log") + " (Not a Cs Log !)"}
        << QStringList{"Bob"};
    QTest::newRow("none left") << Clicks{{"empty.log", none}, {"notes.log", Qt::ControlModifier}}
                               << QStringList{"Logs: 2", "Size: " + Bytes(kNotes.size()), "First: -", "Last: -"}
                               << std::string() << QStringList{"Not a Cs Log !"} << QStringList{};
    QTest::newRow("Ctrl-click back to one: the single log as ever")
        << Clicks{{"b_morning.log", none}, {"c_first.log", Qt::ControlModifier}, {"c_first.log", Qt::ControlModifier}}
        << QStringList{"Logs: 1", "Size: " + Bytes(kMorning.size()), "First: 10/19/2007 - 08:00:00",
                       "Last: 10/19/2007 - 08:00:00"}
        << kMorning << QStringList{} << QStringList{"Bob"};
  }

  void severalPickedLoadAsOne() {
    using Clicks = QList<QPair<QString, Qt::KeyboardModifiers>>;
    QFETCH(Clicks, clicks);
    QFETCH(QStringList, summary);
    QFETCH(std::string, buffer);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, players);
    Messages shown;
    MainWindow w;
    LogBrowser* b = Open(w);
    QVERIFY(b);
    Click(b, clicks);
    QCOMPARE(SetSummary(b), summary);
    const bool single = summary.front() == QStringLiteral("Logs: 1");
    // The single log's captions stay as they always were; several clear them.
    QCOMPARE(Text(b, "logNameLabel"),
             single ? QStringLiteral("Name: b_morning.log") : QStringLiteral("Name: log00034782.log"));
    QCOMPARE(Text(b, "sizeLabel"), single ? "Size: " + Bytes(kMorning.size()) : QStringLiteral("Size:"));
    shown.Take();  // a first click on a file that is no log says so, as always
    QTest::mouseClick(Find<QPushButton>(b, "okButton"), Qt::LeftButton);
    QCOMPARE(w.state().Buffer(), buffer);
    QCOMPARE(shown.Take(), messages);
    QCOMPARE(w.state().logValid, !buffer.empty());
    QCOMPARE(Rows(Find<QListView>(&w, "playersList")), players);
    if (!buffer.empty()) {
      // The captions are those of the earliest log.
      QCOMPARE(Text(&w, "dateLabel"), "Date: " + QString::fromStdString(buffer.substr(2, 10)));
      QCOMPARE(Text(&w, "timeLabel"), "Time: " + QString::fromStdString(buffer.substr(15, 8)));
    }
    QVERIFY(w.isEnabled());
  }

  // Shift and the arrow keys pick several too; "All *.log" takes every log
  // of the folder. The preview reads the set (naming the files left out
  // once), Ok goes on with it, and the combined chat of every player follows
  // the logs' order.
  void allLogsOfTheFolder() {
    Messages shown;
    MainWindow w;
    LogBrowser* b = Open(w);
    auto* files = Find<QListWidget>(b, "filesList");
    Click(b, {{"a_evening.log", Qt::NoModifier}});
    b->activateWindow();
    files->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(b));
    QTest::keyClick(files, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(Text(b, "logsCountLabel"), QStringLiteral("Logs: 2"));
    QCOMPARE(Text(b, "firstLogLabel"), QStringLiteral("First: 10/19/2007 - 08:00:00"));

    QTest::mouseClick(Find<QPushButton>(b, "allLogsButton"), Qt::LeftButton);
    QCOMPARE(files->selectedItems().size(), 5);
    QCOMPARE(Text(b, "logsCountLabel"), QStringLiteral("Logs: 5"));
    QCOMPARE(Text(b, "firstLogLabel"), QStringLiteral("First: 10/18/2007 - 16:40:12"));
    const std::string set = kFirst + kMorning + "\n" + kEvening;
    const QStringList leftOut{"Left out, not read as Cs logs:\n" + PathOf("empty.log") + " (Not a Cs Log !)\n" +
                              PathOf("notes.log") + " (Not a Cs Log !)"};
    QTest::mouseClick(Find<QCheckBox>(b, "previewCheck"), Qt::LeftButton);
    QCOMPARE(shown.Take(), leftOut);
    QCOMPARE(Text(b, "charactersLabel"), QStringLiteral("Characters: %1").arg(set.size()));
    QCOMPARE(Text(b, "sayCountLabel"), QStringLiteral("say: 5"));
    QTest::mouseClick(Find<QPushButton>(b, "okButton"), Qt::LeftButton);
    QCOMPARE(shown.Take(), QStringList{});
    QCOMPARE(w.state().Buffer(), set);
    QListView* players = Find<QListView>(&w, "playersList");
    ClickRow(players, 0);
    ClickRow(players, players->model()->rowCount() - 1, Qt::ShiftModifier);
    QTest::mouseClick(Find<QPushButton>(&w, "decodeChatButton"), Qt::LeftButton);
    QCOMPARE(Rows(Find<QListView>(&w, "resultsList")),
             (QStringList{"(CT) Ann say: first", "(CT) STEAM_0:0:1 say: odd name", "(CT) Bob say: morning",
                          "(T) Nadia say: evening", "(T) Zed say: late"}));
  }

  // From and To: the reports run over the lines of the window, both ends
  // included; the captions keep the whole logs' first header. A time that
  // cannot be read keeps the browser open and loads nothing.
  void timeWindow_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("players");
    QTest::newRow("a date alone as the start") << "2007-10-19"
                                               << "" << QString() << QStringList{"Bob", "Nadia", "Zed"};
    QTest::newRow("the end at a line's exact second, as the log writes it")
        << ""
        << "10/19/2007 - 08:00:05" << QString() << QStringList{"Ann", "Bob", "STEAM_0:0:1"};
    QTest::newRow("both ends, blanks around, with T")
        << " 2007-10-18T16:41:05 "
        << "2007-10-19 20:00:10" << QString() << QStringList{"Bob", "Nadia", "STEAM_0:0:1"};
    QTest::newRow("between two lines: empty reports") << "2007-10-19 08:00:06"
                                                      << "2007-10-19 19:59" << QString() << QStringList{};
    QTest::newRow("after the last line") << "2008-01-01"
                                         << "" << QString() << QStringList{};
    QTest::newRow("a From that cannot be read") << "yesterday"
                                                << ""
                                                << "From: cannot read the time \"yesterday\"" << QStringList{};
    QTest::newRow("a To that is no day") << ""
                                         << "2007-02-29"
                                         << "To: cannot read the time \"2007-02-29\"" << QStringList{};
  }

  void timeWindow() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, message);
    QFETCH(QStringList, players);
    Messages shown;
    MainWindow w;
    LogBrowser* b = Open(w);
    QTest::mouseClick(Find<QPushButton>(b, "allLogsButton"), Qt::LeftButton);
    shown.Take();
    QTest::keyClicks(Find<QLineEdit>(b, "fromEdit"), from);
    QTest::keyClicks(Find<QLineEdit>(b, "toEdit"), to);
    QTest::mouseClick(Find<QPushButton>(b, "okButton"), Qt::LeftButton);
    if (!message.isEmpty()) {
      QCOMPARE(shown.Take(), QStringList{message});
      QVERIFY(w.browser() && w.browser()->isVisible());
      QVERIFY(w.state().Buffer().empty() && !w.state().logValid && !w.isEnabled());
      QTest::mouseClick(Find<QPushButton>(b, "cancelButton"), Qt::LeftButton);
      QVERIFY(w.isEnabled());
      return;
    }
    QCOMPARE(shown.Take().size(), 1);  // the files left out
    QVERIFY(w.state().logValid);
    QCOMPARE(Text(&w, "dateLabel"), QStringLiteral("Date: 10/18/2007"));
    QCOMPARE(Text(&w, "timeLabel"), QStringLiteral("Time: 16:40:12"));
    QCOMPARE(Rows(Find<QListView>(&w, "playersList")), players);
  }

  // Enter in the Find Word box on an id selects, alone, the player the id was
  // last seen as, and empties the box; a name of the list wins over an id of
  // the same text; other text is left to the chat's word filter.
  void playerChosenById_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QString>("left");  // the box afterwards
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("a Steam id") << "STEAM_0:1:1234" << QStringList{"Nadia"} << "" << QStringList{};
    QTest::newRow("a Source id") << "[U:1:99]" << QStringList{"Ann"} << "" << QStringList{};
    QTest::newRow("a name that looks like an id") << "STEAM_0:0:1" << QStringList{"STEAM_0:0:1"} << "" << QStringList{};
    QTest::newRow("the id of that name's player") << "STEAM_0:0:2" << QStringList{"STEAM_0:0:1"} << "" << QStringList{};
    QTest::newRow("an id never seen") << "VALVE_0:0:404" << QStringList{"Bob"} << "VALVE_0:0:404"
                                      << QStringList{"No player with the id VALVE_0:0:404"};
    QTest::newRow("a word") << "Nadia" << QStringList{"Bob"} << "Nadia" << QStringList{};
  }

  void playerChosenById() {
    QFETCH(QString, typed);
    QFETCH(QStringList, selected);
    QFETCH(QString, left);
    QFETCH(QStringList, messages);
    Messages shown;
    MainWindow w;
    LogBrowser* b = Open(w);
    Click(b, {{"a_evening.log", Qt::NoModifier}, {"c_first.log", Qt::ShiftModifier}});
    QTest::mouseClick(Find<QPushButton>(b, "okButton"), Qt::LeftButton);
    QListView* players = Find<QListView>(&w, "playersList");
    ClickRow(players, static_cast<int>(Rows(players).indexOf(QStringLiteral("Bob"))));
    auto* box = Find<QLineEdit>(&w, "findWordEdit");
    QTest::keyClicks(box, typed);
    QTest::keyClick(box, Qt::Key_Return);
    QStringList chosen;
    for (const QModelIndex& index : players->selectionModel()->selectedRows()) chosen << index.data().toString();
    QCOMPARE(chosen, selected);
    QCOMPARE(players->currentIndex().data().toString(), selected.front());
    QCOMPARE(box->text(), left);
    QCOMPARE(shown.Take(), messages);
    if (left.isEmpty()) {
      // The chosen player's chat, not filtered by the id.
      QTest::mouseClick(Find<QPushButton>(&w, "decodeChatButton"), Qt::LeftButton);
      QCOMPARE(Rows(Find<QListView>(&w, "resultsList")).size(), 1);
    }
  }
};

QTEST_MAIN(DesktopLogSetTest)
#include "desktop_log_set_test.moc"
