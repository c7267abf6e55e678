// "Follow" in the main window: a log file loaded, then appended to while the
// box is ticked. The chat list, the players list and the open report windows
// grow with the complete lines only, the chat list keeps to its end only when
// it showed it, and a log cut and written again is read anew.
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <string>
#include <vector>

#include "app/log_following.h"
#include "app/main_window.h"
#include "app/report_amx_chat.h"
#include "app/report_commands.h"
#include "app/report_player_info.h"
#include "app/report_scores.h"
#include "app/report_server_vars.h"
#include "chat/chat.h"
#include "desktop_test_util.h"
#include "reports/cvars.h"
#include "reports/player_finder.h"

using namespace desktop_test;
using quillet::app::MainWindow;

namespace {

constexpr int kWaitMs = 20000;  // the watcher or, at the latest, the timer's tick

void Append(const QString& path, const std::string& bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Append));
  QCOMPARE(f.write(bytes.data(), static_cast<qint64>(bytes.size())), static_cast<qint64>(bytes.size()));
}

std::string Say(const std::string& token, const std::string& text) {
  return Line("\"" + token + "\" say \"" + text + "\"");
}

// The players list and the chat of every player as a plain load and "Decode
// Chat" of `log` give them.
QStringList PlayersOf(const std::string& log) {
  quillet::PlayerList players;
  quillet::FindPlayers(quillet::LogView(log), players);
  QStringList out;
  for (const std::string& name : players.items()) out << QString::fromStdString(name);
  return out;
}

// The players of the log first loaded are the ones selected.
QStringList ChatOf(const std::string& log, const std::string& selectedOf = SmallLog()) {
  quillet::PlayerList players;
  quillet::FindPlayers(quillet::LogView(log), players);
  for (const QString& name : PlayersOf(selectedOf)) players.SelectEqual(name.toStdString());
  std::vector<std::string> lines;
  quillet::DecodeChat(quillet::LogView(log), players, {}, lines, quillet::NoProgress());
  QStringList out;
  for (const std::string& line : lines) out << QString::fromStdString(line);
  return out;
}

// What a player info window shows: its captions, weapons and victims.
QStringList InfoOf(const quillet::app::PlayerInfoWindow* info) {
  QStringList out;
  for (const QLabel* caption : info->captions()) out << caption->text();
  out << info->weapons()->toPlainText();
  return out + Rows(info->victims());
}

// A main window on `path`, its players all selected, the chat decoded and Follow ticked.
void LoadDecodeAndFollow(MainWindow& w, const QString& path) {
  w.show();
  w.OpenPath(path);
  QVERIFY(w.state().logValid);
  QVERIFY(w.followCheck()->isEnabled());
  w.playersList()->selectAll();
  QTest::mouseClick(Find<QPushButton>(&w, "decodeChatButton"), Qt::LeftButton);
  w.followCheck()->setChecked(true);
  QVERIFY(w.following() != nullptr);
}

}  // namespace

class DesktopFollowTest : public QObject {
  Q_OBJECT

 private slots:
  // Follow waits for a log; a log cut to a time window cannot grow as the file does.
  void followIsForALoadedLog() {
    MainWindow w;
    QVERIFY(!w.followCheck()->isEnabled());
    QCOMPARE(w.followCheck()->text(), QStringLiteral("Follow"));
    QTemporaryDir dir;
    WriteFile(dir.filePath(QStringLiteral("L1018001.log")), SmallLog());
    quillet::app::LogBrowser* b = OpenBrowser(w, dir.path());
    QVERIFY(b);
    b->Pick(QStringLiteral("L1018001.log"));
    QTest::keyClicks(Find<QLineEdit>(b, "fromEdit"), QStringLiteral("2007-10-18 16:41"));
    b->PressOk();
    QVERIFY(w.state().logValid);
    QVERIFY(w.state().Buffer().size() < SmallLog().size());  // cut to the window
    QVERIFY(!w.followCheck()->isEnabled());
  }

  void growsWithCompleteLines_data() {
    QTest::addColumn<std::string>("appended");
    QTest::addColumn<int>("newChatRows");
    QTest::addColumn<int>("newPlayers");
    const std::string bob = "Bob<12><STEAM_0:0:7><CT>";
    QTest::newRow("one line") << Say(bob, "again") << 1 << 0;
    QTest::newRow("a partial line waits") << Say(bob, "not yet").substr(0, 50) << 0 << 0;
    QTest::newRow("lines and a partial one")
        << Say(bob, "one") + Line("Server say \"two\"") + Say(bob, "three").substr(0, 40) << 2 << 0;
    // Not selected: the new speaker joins the list, the chat stays.
    QTest::newRow("a new player") << Say("Zed<9><STEAM_0:0:5><CT>", "hi") << 0 << 1;
    QTest::newRow("no chat") << Line("World triggered \"Round_Start\"") << 0 << 0;
  }

  void growsWithCompleteLines() {
    QFETCH(std::string, appended);
    QFETCH(int, newChatRows);
    QFETCH(int, newPlayers);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("L1018001.log"));
    WriteFile(path, SmallLog());
    MainWindow w;
    LoadDecodeAndFollow(w, path);
    const QStringList chatBefore = Rows(w.resultsList());
    const QStringList playersBefore = Rows(w.playersList());
    QCOMPARE(chatBefore, ChatOf(SmallLog()));

    // A line the test can wait for ends each case: what came before it is in.
    const std::string marker = Line("Server say \"marker\"");
    Append(path, appended);
    Append(path, std::string(appended.back() == '\n' ? "" : "\n") + marker);
    const std::string complete = SmallLog() + appended + (appended.back() == '\n' ? "" : "\n") + marker;
    QTRY_COMPARE_WITH_TIMEOUT(Rows(w.resultsList()).size(), chatBefore.size() + newChatRows + 1, kWaitMs);
    QCOMPARE(Rows(w.resultsList()), ChatOf(complete));
    QCOMPARE(Rows(w.playersList()).size(), playersBefore.size() + newPlayers);
    QCOMPARE(Rows(w.playersList()), PlayersOf(complete));
    // The state's log is the file: a later "Decode Chat" reads the new lines too.
    QCOMPARE(QByteArray::fromStdString(w.state().Buffer()), ReadFile(path));
    QTest::mouseClick(Find<QPushButton>(&w, "decodeChatButton"), Qt::LeftButton);
    QCOMPARE(Rows(w.resultsList()), ChatOf(complete));
  }

  void partialLineWaitsForItsLineFeed() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("L1018001.log"));
    WriteFile(path, SmallLog());
    MainWindow w;
    LoadDecodeAndFollow(w, path);
    const int rows = w.resultsList()->model()->rowCount();
    const std::string line = Say("Ann<4><STEAM_0:1:99><CT>", "split in two");
    Append(path, line.substr(0, 45));
    w.following()->Step();  // the step reads the partial line and keeps it back
    QCOMPARE(w.resultsList()->model()->rowCount(), rows);
    QCOMPARE(w.state().Buffer(), SmallLog());
    Append(path, line.substr(45));
    QTRY_COMPARE_WITH_TIMEOUT(w.resultsList()->model()->rowCount(), rows + 1, kWaitMs);
    QCOMPARE(Rows(w.resultsList()), ChatOf(SmallLog() + line));
  }

  // The list keeps to its end only while its last row shows.
  void scrollsOnlyFromTheEnd_data() {
    QTest::addColumn<bool>("atEnd");
    QTest::newRow("last row shown") << true;
    QTest::newRow("scrolled up") << false;
  }

  void scrollsOnlyFromTheEnd() {
    QFETCH(bool, atEnd);
    std::string log = SmallLog();
    // More chat than the list shows at once.
    for (int i = 0; i < 300; ++i) log += Say("Bob<12><STEAM_0:0:7><CT>", "line " + std::to_string(i));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("L1018001.log"));
    WriteFile(path, log);
    MainWindow w;
    LoadDecodeAndFollow(w, path);
    QListView* list = w.resultsList();
    QScrollBar* bar = list->verticalScrollBar();
    if (atEnd) {
      list->scrollToBottom();
    } else {
      list->scrollToTop();
    }
    const int rows = list->model()->rowCount();
    Append(path, Say("Bob<12><STEAM_0:0:7><CT>", "the newest"));
    QTRY_COMPARE_WITH_TIMEOUT(list->model()->rowCount(), rows + 1, kWaitMs);
    const QModelIndex last = list->model()->index(rows, 0);
    QVERIFY(bar->maximum() > 0);
    if (atEnd) {
      QCOMPARE(bar->value(), bar->maximum());
      QVERIFY(list->viewport()->rect().contains(list->visualRect(last)));
    } else {
      QCOMPARE(bar->value(), 0);
      QVERIFY(!list->viewport()->rect().intersects(list->visualRect(last)));
    }
  }

  // Loaded while its last line was still being written: that line waits for
  // its line feed like any other.
  void loadedPartialLineWaits() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("L1018001.log"));
    const std::string line = Say("Ann<4><STEAM_0:1:99><CT>", "was half written");
    WriteFile(path, SmallLog() + line.substr(0, 50));
    MainWindow w;
    LoadDecodeAndFollow(w, path);
    QCOMPARE(w.state().Buffer(), SmallLog());
    QCOMPARE(Rows(w.resultsList()), ChatOf(SmallLog()));
    Append(path, line.substr(50));
    QTRY_COMPARE_WITH_TIMEOUT(w.state().Buffer(), SmallLog() + line, kWaitMs);
    QCOMPARE(Rows(w.resultsList()), ChatOf(SmallLog() + line));
  }

  void logCutAndWrittenAgainIsReadAnew() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("L1018001.log"));
    WriteFile(path, SmallLog());
    MainWindow w;
    LoadDecodeAndFollow(w, path);
    const std::string next = "L 10/19/2007 - 09:00:00: Log file started (file \"logs/L1019001.log\")\n" +
                             Say("Bob<12><STEAM_0:0:7><CT>", "new map") + Say("Kim<5><STEAM_0:0:8><CT>", "hey");
    WriteFile(path, next);  // shorter than the log loaded
    QTRY_COMPARE_WITH_TIMEOUT(Rows(w.playersList()), PlayersOf(next), kWaitMs);
    QCOMPARE(QByteArray::fromStdString(w.state().Buffer()), ReadFile(path));
    // Bob was selected and stays so; Kim, new, is not.
    QCOMPARE(Rows(w.resultsList()).size(), 1);
    QVERIFY(Rows(w.resultsList()).first().contains(QStringLiteral("new map")));
    QCOMPARE(Find<QLabel>(&w, "dateLabel")->text(), QStringLiteral("Date: 10/19/2007"));
    QVERIFY(w.followCheck()->toolTip().contains(QStringLiteral("shrank")));
  }

  void openReportWindowsGrow() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("L1018001.log"));
    const std::string log = SmallLog() + Line("Server cvar \"mp_timelimit\" = \"30\"") +
                            Line("\"Adm<3><STEAM_0:0:3><>\" triggered \"amx_chat\" (text \"check your rates\")");
    WriteFile(path, log);
    MainWindow w;
    LoadDecodeAndFollow(w, path);
    auto* amx = quillet::app::ShowAmxChat(w);
    QCOMPARE(amx->lines().size(), std::size_t{1});
    const QPointer<quillet::app::AmxChatWindow> closed(amx);
    amx->closeButton()->click();
    auto* vars = quillet::app::ShowServerVars(w);
    QCOMPARE(vars->lines().size(), std::size_t{1});
    QTRY_VERIFY(closed.isNull());  // a closed window hears nothing more
    Append(path, Line("Server cvar \"mp_friendlyfire\" = \"1\"") +
                     Line("\"Adm<3><STEAM_0:0:3><>\" triggered \"amx_chat\" (text \"last round\")"));
    QTRY_COMPARE_WITH_TIMEOUT(vars->lines().size(), std::size_t{2}, kWaitMs);
    QCOMPARE(Rows(vars->list()).last(),
             QString::fromStdString(
                 quillet::ScanServerVars(quillet::LogView(Line("Server cvar \"mp_friendlyfire\" = \"1\""))).front()));
    vars->closeButton()->click();
  }

  // An open scores window shows, as the log grows, what a scores window
  // opened on the grown log shows: the frags start again at a restart line,
  // a new player's kills count, the last score line is the caption.
  void openScoresWindowCountsTheGrownLog() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("L1018001.log"));
    const std::string bob = "\"Bob<12><STEAM_0:0:7><CT>\"";
    const std::string nadia = "\"Nadia<3><STEAM_0:1:1234><TERRORIST>\"";
    const std::string zed = "\"Zed<9><STEAM_0:0:5><CT>\"";
    WriteFile(path, SmallLog() + Line(bob + " killed " + nadia + " with \"m4a1\"") +
                        Line("Team \"CT\" scored \"1\" with \"2\" players"));
    MainWindow w;
    LoadDecodeAndFollow(w, path);
    auto* scores = quillet::app::ShowScoresTable(w);
    QVERIFY(scores->ctLines().front().starts_with("Bob    1/0"));
    Append(path,
           Line("World triggered \"Restart_Round_(1_second)\"") + Line(nadia + " killed " + bob + " with \"ak47\"") +
               Line(zed + " killed " + nadia + " with \"m4a1\"") + Line("Team \"CT\" scored \"2\" with \"2\" players"));
    QTRY_COMPARE_WITH_TIMEOUT(QByteArray::fromStdString(w.state().Buffer()), ReadFile(path), kWaitMs);
    auto* fresh = quillet::app::ShowScoresTable(w);
    QCOMPARE(fresh->ctLines(), (std::vector<std::string>{"Bob    0/1", "Zed    1/0"}));
    QTRY_COMPARE_WITH_TIMEOUT(scores->ctLines(), fresh->ctLines(), kWaitMs);
    QCOMPARE(scores->terroristLines(), fresh->terroristLines());
    QCOMPARE(scores->ctFrame()->title(), QStringLiteral("Team CT scored 2 "));
    QCOMPARE(scores->terroristFrame()->title(), fresh->terroristFrame()->title());
    fresh->closeButton()->click();
    scores->closeButton()->click();
  }

  // An open player info window shows, as the log grows, what one opened on
  // the grown log shows: the new kills, and those made under a new name.
  void openPlayerInfoCountsTheGrownLog() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("L1018001.log"));
    WriteFile(path, SmallLog());
    MainWindow w;
    LoadDecodeAndFollow(w, path);
    const auto bobRow = [&w] { return static_cast<int>(w.state().Players().IndexOf("Bob")); };
    auto* info = quillet::app::ShowPlayerInfo(w, bobRow());
    const QStringList before = InfoOf(info);
    const std::string nadia = "\"Nadia<3><STEAM_0:1:1234><TERRORIST>\"";
    Append(path, Line("\"Bob<12><STEAM_0:0:7><CT>\" killed " + nadia + " with \"m4a1\"") +
                     Line("\"Bob<12><STEAM_0:0:7><CT>\" changed name to \"Bobby\"") +
                     Line("\"Bobby<12><STEAM_0:0:7><CT>\" killed " + nadia + " with \"ak47\""));
    QTRY_COMPARE_WITH_TIMEOUT(QByteArray::fromStdString(w.state().Buffer()), ReadFile(path), kWaitMs);
    auto* fresh = quillet::app::ShowPlayerInfo(w, bobRow());
    QVERIFY(InfoOf(fresh) != before);
    QVERIFY(InfoOf(fresh).join(QLatin1Char('\n')).contains(QStringLiteral("Bobby")));
    QTRY_COMPARE_WITH_TIMEOUT(InfoOf(info), InfoOf(fresh), kWaitMs);
    fresh->closeButton()->click();
    info->closeButton()->click();
  }

  // "All *.log" is followed through its folder, one log in it or more: the
  // newest log grows, then the next map's log appears.
  void allLogsFollowTheFolder_data() {
    QTest::addColumn<bool>("olderLog");
    QTest::newRow("one log") << false;
    QTest::newRow("two logs") << true;
  }

  void allLogsFollowTheFolder() {
    QFETCH(bool, olderLog);
    QTemporaryDir dir;
    const std::string second = "L 10/18/2007 - 17:00:00: Log file started (file \"logs/L1018002.log\")\n" +
                               Say("Ann<4><STEAM_0:1:99><CT>", "second map");
    if (olderLog) WriteFile(dir.filePath(QStringLiteral("L1018001.log")), SmallLog());
    WriteFile(dir.filePath(QStringLiteral("L1018002.log")), second);
    MainWindow w;
    quillet::app::LogBrowser* b = OpenBrowser(w, dir.path());
    QVERIFY(b);
    QTest::mouseClick(Find<QPushButton>(b, "allLogsButton"), Qt::LeftButton);
    b->PressOk();
    const std::string loaded = (olderLog ? SmallLog() : std::string()) + second;
    QCOMPARE(w.state().Buffer(), loaded);
    w.playersList()->selectAll();
    QTest::mouseClick(Find<QPushButton>(&w, "decodeChatButton"), Qt::LeftButton);
    w.followCheck()->setChecked(true);
    QVERIFY(w.followCheck()->toolTip().startsWith(QStringLiteral("Following ")));

    const std::string more = Say("Ann<4><STEAM_0:1:99><CT>", "still the second");
    Append(dir.filePath(QStringLiteral("L1018002.log")), more);
    const std::string third = "L 10/18/2007 - 18:00:00: Log file started (file \"logs/L1018003.log\")\n" +
                              Say("Nadia<3><STEAM_0:1:1234><TERRORIST>", "third map");
    WriteFile(dir.filePath(QStringLiteral("L1018003.log")), third);
    const std::string all = loaded + more + third;
    QTRY_COMPARE_WITH_TIMEOUT(w.state().Buffer(), all, kWaitMs);
    QCOMPARE(Rows(w.resultsList()), ChatOf(all, loaded));
    QCOMPARE(Rows(w.playersList()), PlayersOf(all));
    // The log as loaded was never read anew.
    QVERIFY(w.followCheck()->toolTip().startsWith(QStringLiteral("Following ")));
  }

  void unticked_followsNoMore() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("L1018001.log"));
    WriteFile(path, SmallLog());
    MainWindow w;
    LoadDecodeAndFollow(w, path);
    w.followCheck()->setChecked(false);
    QVERIFY(w.following() == nullptr);
    Append(path, Say("Bob<12><STEAM_0:0:7><CT>", "unheard"));
    QCOMPARE(w.state().Buffer(), SmallLog());
    // "Open Log" ends the following and the box waits for the next log.
    w.followCheck()->setChecked(true);
    QTRY_COMPARE_WITH_TIMEOUT(w.state().Buffer().size(), ReadFile(path).size(), kWaitMs);
    w.OpenPath(path);
    QVERIFY(!w.followCheck()->isChecked());
    QVERIFY(w.following() == nullptr);
  }
};

QTEST_MAIN(DesktopFollowTest)
#include "desktop_follow_test.moc"
