// The report windows on their own: each window's layout, its contents on a
// small log, "Close" and the detail window from both of its openers.
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>
#include <functional>
#include <string>
#include <vector>

#include "app/progress_dialog.h"
#include "app/report_amx_chat.h"
#include "app/report_detail.h"
#include "app/report_player_info.h"
#include "app/report_scores.h"
#include "app/report_server_vars.h"
#include "app/text_codec.h"
#include "app/window_kit.h"
#include "exec/progress.h"
#include "report_test_util.h"
#include "text/player_list.h"

using namespace quillet;
using namespace quillet::app;
using namespace quillet::test;

namespace {

// The first line of every log built in this file.
const std::string kHeader =
    Line("16:40:00", R"(Log file started (file "logs/L1018000.log") (game "cstrike") (version "48/1.1.2.7"))");

// Records the steps of a scan; `onYield` sees the windows while the scan runs.
class StepProgress : public Progress {
 public:
  // Keeps the maximum the scan announces. The tests expect it to equal the buffer's byte count,
  // which is 0 for the empty buffer.
  void Begin(double maximum) override {
    maximum_ = maximum;
    ++begins_;
  }
  // Calls the test's hook on every yield, so a test can inspect the window while the scan is still
  // running.
  void OnYield() override {
    ++yields_;
    if (onYield) onYield();
  }
  // Only the latest caption is kept. After the AMX chat scan, for example, it reads "Decodif.
  // amx_chat 0".
  void OnShow(std::string_view prefix, std::int64_t number, std::string_view suffix) override {
    last_ = CaptionText(prefix, number, suffix);
    ++shows_;
  }
  // A value of -1 never cancels. With 2 the answer is false until the second show and true from
  // then on. With 0 it is true from the first check, even before any show.
  bool Cancelled() override { return cancelAfterShows_ >= 0 && shows_ >= cancelAfterShows_; }
  // Each report test expects this to be counted exactly once per Run, even after a cancel.
  void End() override { ++ends_; }

  std::function<void()> onYield;
  // Shows needed before Cancelled starts returning true; -1 turns cancelling off.
  long cancelAfterShows_ = -1;
  double maximum_ = -1;
  long begins_ = 0, yields_ = 0, shows_ = 0, ends_ = 0;
  std::string last_;
};

// Works like Shown("lineDetailWindow") but returns the detail type. The result is nullptr when no
// detail is visible.
DetailWindow* OpenDetail() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() == QStringLiteral("lineDetailWindow") && w->isVisible()) return qobject_cast<DetailWindow*>(w);
  }
  return nullptr;
}

// The AMX chat of the worked examples, with one line typed in capitals.
const std::string kAmxLog =
    kHeader + Line("16:44:00", R"("Adm<1><STEAM_0:0:3><>" triggered "amx_chat" (text "check your rates"))") +
    Line("16:44:30", R"("Console<0><><>" triggered "amx_chat" (text "admins to voice"))") +
    Line("16:45:00", R"("Adm<1><STEAM_0:0:3><>" triggered "AMX_CHAT" (text ""))");

}  // namespace

// No init: each test builds its own windows. cleanup deletes any report window a test left open.
class ReportWindowsTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (qobject_cast<ReportWindow*>(w) != nullptr) delete w;
    }
  }

  // Every report window: a fixed window without title bar, its name, heading,
  // "Close" button and size in twips, centred on the screen.
  void windowsAreFixedAndCentred_data() {
    // Sizes are given in twips, and the test converts them to pixels with Px.
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<int>("widthTwips");
    QTest::addColumn<int>("heightTwips");
    QTest::newRow("amx chat") << "amxChatWindow"
                              << "<  AMX  CHAT  >" << 8910 << 8145;
    QTest::newRow("server vars") << "serverVarsWindow"
                                 << "<  SERVER  VARS >" << 8835 << 8100;
    QTest::newRow("player info") << "playerInfoWindow"
                                 << "<  PLAYER INFO  >" << 4995 << 5820;
    // The scores window has no heading label, so its empty heading skips the heading checks.
    QTest::newRow("scores") << "scoresWindow" << QString() << 9015 << 9060;
  }
  void windowsAreFixedAndCentred() {
    QFETCH(QString, form);
    QFETCH(QString, heading);
    QFETCH(int, widthTwips);
    QFETCH(int, heightTwips);
    ReportWindow* w = nullptr;
    // Exactly one of these matches each data row. QVERIFY catches a form name with no window.
    if (form == "amxChatWindow") w = new AmxChatWindow;
    if (form == "serverVarsWindow") w = new ServerVarsWindow;
    if (form == "playerInfoWindow") w = new PlayerInfoWindow;
    if (form == "scoresWindow") w = new ScoresWindow;
    QVERIFY(w != nullptr);
    w->show();
    QCOMPARE(w->objectName(), form);
    QVERIFY(w->windowFlags() & Qt::FramelessWindowHint);
    // The window is not modal. Other windows are kept out by disabling them, which the command
    // tests check through isEnabled.
    QVERIFY(!w->isModal());
    QCOMPARE(w->size(), QSize(Px(widthTwips), Px(heightTwips)));
    // Equal minimum and maximum sizes make the window fixed: it cannot be resized.
    QCOMPARE(w->minimumSize(), w->maximumSize());
    // Centred on the available geometry of the window's own screen, with its frame included.
    QCOMPARE(w->frameGeometry().center(), w->screen()->availableGeometry().center());
    QCOMPARE(Child<QPushButton>(w, "closeButton")->text(), QStringLiteral("Close"));
    if (!heading.isEmpty()) {
      auto* label1 = Child<QLabel>(w, "headingLabel");
      QCOMPARE(label1->text(), heading);
      QCOMPARE(label1->alignment(), Qt::AlignCenter);
      QCOMPARE(label1->frameShape(), QFrame::Box);
    }
    // Every control lies inside the window.
    for (QWidget* c : w->findChildren<QWidget*>()) {
      // Only the window's direct children that would be visible are checked, so nested controls
      // are judged by their parent.
      if (c->isVisibleTo(w) && c->parentWidget() == w)
        QVERIFY2(w->rect().contains(c->geometry()), qPrintable(c->objectName()));
    }
  }

  void amxChatListsTheAdminChatAndStaysDisabledWhileScanning() {
    auto* w = new AmxChatWindow;
    w->show();
    StepProgress progress;
    bool disabledDuringScan = true;
    // The flag stays true only if the window was disabled at every yield. A single enabled yield
    // clears it for good.
    progress.onYield = [&] { disabledDuringScan = disabledDuringScan && !w->isEnabled(); };
    w->Run(LogView(kAmxLog), progress);
    QVERIFY(disabledDuringScan);
    QVERIFY(w->isEnabled());
    // The line typed in capitals, "AMX_CHAT", is matched as well. Its empty text still gives a
    // row, "(PLAYER) Adm: ".
    const std::vector<std::string> expected = {"(PLAYER) Adm: check your rates", "(SERVER): admins to voice",
                                               "(PLAYER) Adm: "};
    QCOMPARE(Rows(Child<QListView>(w, "linesList")), expected);
    QCOMPARE(progress.last_, std::string("Decodif. amx_chat 0"));
    // The scan's maximum is the byte length of the whole log, header included.
    QCOMPARE(progress.maximum_, static_cast<double>(kAmxLog.size()));
    QCOMPARE(progress.ends_, 1L);
  }

  void closeSignalsAndDiscardsTheWindow() {
    QPointer<AmxChatWindow> w = new AmxChatWindow;
    w->show();
    StepProgress progress;
    w->Run(LogView(kAmxLog), progress);
    // The spy is created after Run, so it counts only the signal sent by Close.
    QSignalSpy closed(w.data(), &ReportWindow::closed);
    PressClose(w);
    QCOMPARE(closed.count(), 1);
    // Close deletes the window: the QPointer is null once PressClose has delivered the deferred
    // delete.
    QVERIFY(w.isNull());
  }

  // A cancel keeps the lines found up to the step whose test saw it, and the
  // window is enabled with them.
  void amxChatCancelKeepsTheLinesFound() {
    std::string log = kHeader;
    for (int i = 0; i < 50; ++i) {
      log += Line("16:44:00", "\"Console<0><><>\" triggered \"amx_chat\" (text \"m" + std::to_string(i) + "\")");
    }
    auto* w = new AmxChatWindow;
    w->show();
    StepProgress progress;
    // With cancelAfterShows_ set to 2, the cancel stops the scan after the first three messages,
    // m0 to m2, and the other 47 are left out.
    progress.cancelAfterShows_ = 2;  // the third step's test sees the press
    w->Run(LogView(log), progress);
    QVERIFY(w->isEnabled());
    const std::vector<std::string> expected = {"(SERVER): m0", "(SERVER): m1", "(SERVER): m2"};
    QCOMPARE(Rows(w->list()), expected);
    QCOMPARE(progress.ends_, 1L);
  }

  // The same with the real progress dialog: "Cancelar" pressed while the scan
  // runs leaves the window open and enabled with what was found.
  void cancelarInTheProgressDialogKeepsTheLines() {
    std::string log = kHeader;
    for (int i = 0; i < 40; ++i) log += Line("16:40:12", "Server cvar \"v" + std::to_string(i) + "\" = \"1\"");
    QWidget mainWindow;
    mainWindow.show();
    ProgressDialog dialog;
    auto* w = new ServerVarsWindow;
    w->show();
    int shows = 0;
    // The fifth show presses Cancelar, which leaves six lines, v0 to v5.
    dialog.setShowHook([&](ProgressDialog& d) {
      if (++shows == 5) QTest::mouseClick(Child<QPushButton>(&d, "cancelButton"), Qt::LeftButton);
    });
    dialog.Prepare(&mainWindow, w, ProgressDialog::EndKind::Close);
    w->Run(LogView(log), dialog);
    QVERIFY(w->isEnabled());
    QVERIFY(w->isVisible());
    // After the cancel, the window passed as the first argument to Prepare is still disabled,
    // while the report window is enabled and visible.
    QVERIFY(!mainWindow.isEnabled());
    QVERIFY(!dialog.isVisible());
    const std::vector<std::string> expected = {"v0 = 1", "v1 = 1", "v2 = 1", "v3 = 1", "v4 = 1", "v5 = 1"};
    QCOMPARE(Rows(w->list()), expected);
  }

  void serverVarsListsEverySetting() {
    // The start and end lines are not listed. An empty value gives "sv_password = ". The
    // capitalised "SERVER CVAR" line is listed, and a repeated name appears once per line, in log
    // order.
    const std::string log =
        kHeader + Line("16:40:12", "Server cvars start") + Line("16:40:12", R"(Server cvar "mp_timelimit" = "30")") +
        Line("16:40:12", R"(Server cvar "sv_password" = "")") + Line("16:40:12", "Server cvars end") +
        Line("16:50:00", R"(SERVER CVAR "mp_timelimit" = "45")");
    auto* w = new ServerVarsWindow;
    w->show();
    StepProgress progress;
    w->Run(LogView(log), progress);
    QVERIFY(w->isEnabled());
    const std::vector<std::string> expected = {"mp_timelimit = 30", "sv_password = ", "mp_timelimit = 45"};
    QCOMPARE(Rows(w->list()), expected);
    QCOMPARE(progress.last_, std::string("Scanning Vars.0"));
  }

  // The worked example of the scores table.
  void scoresShowBothTeams() {
    const std::string log =
        kHeader + Line("16:40:30", R"x(World triggered "Restart_Round_(1_second)")x") +
        Line("16:41:00", R"("Alpha<1><1234567890><CT>" killed "Bravo<2><1234567891><TERRORIST>" with "m4a1")") +
        Line("16:42:00",
             R"("Bravo<2><1234567891><TERRORIST>" killed "Charlie<3><1234567892><TERRORIST>" with "ak47")") +
        Line("16:43:00", R"("Charlie<3><1234567892><TERRORIST>" committed suicide with "world")") +
        Line("16:50:00", R"(Team "CT" scored "12" with "5" players)") +
        Line("16:50:00", R"(Team "TERRORIST" scored "9" with "5" players)");
    PlayerList players;
    // The players are added as Charlie, Alpha, Bravo, yet the terrorist list shows Bravo before
    // Charlie.
    for (const char* n : {"Charlie", "Alpha", "Bravo"}) players.Add(n);
    auto* w = new ScoresWindow;
    w->show();
    StepProgress progress;
    w->Run(LogView(log), players, progress);
    QVERIFY(w->isEnabled());
    QCOMPARE(Child<QGroupBox>(w, "ctFrame")->title(), QStringLiteral("Team CT scored 12 "));
    QCOMPARE(Child<QGroupBox>(w, "terroristFrame")->title(), QStringLiteral("Team TERRORIST scored 9 "));
    QCOMPARE(Rows(Child<QListView>(w, "ctList")), std::vector<std::string>{"Alpha    1/0"});
    // Bravo killed his teammate Charlie (-1) and was killed by Alpha (1 death). Charlie's suicide
    // gives -1, and his deaths are Bravo's kill plus the suicide, 2.
    const std::vector<std::string> terrorists = {"Bravo    -1/1", "Charlie    -1/2"};
    QCOMPARE(Rows(Child<QListView>(w, "terroristList")), terrorists);
  }

  void scoresOnAnEmptyBufferKeepTheDesignCaptions() {
    PlayerList none;
    auto* w = new ScoresWindow;
    w->show();
    StepProgress progress;
    // An empty view gives a maximum of 0. Even so, Run still ends the progress once.
    w->Run(LogView(std::string_view()), none, progress);
    QVERIFY(w->isEnabled());
    QCOMPARE(progress.maximum_, 0.0);
    QCOMPARE(progress.ends_, 1L);
    // With nothing scanned, the titles keep their "TEAM ... scored " form.
    QCOMPARE(Child<QGroupBox>(w, "ctFrame")->title(), QStringLiteral("TEAM CT scored "));
    QCOMPARE(Child<QGroupBox>(w, "terroristFrame")->title(), QStringLiteral("TEAM TERRORIST scored "));
    QCOMPARE(Child<QListView>(w, "ctList")->model()->rowCount(), 0);
    QCOMPARE(Child<QListView>(w, "terroristList")->model()->rowCount(), 0);
  }

  void playerInfoShowsTheDossier() {
    // Player connects, kills Other with ak47, hits Other three times with usp, and is then killed
    // by Other with usp.
    const std::string log =
        kHeader + Line("16:40:00", R"("Player<12><1234567890><>" connected, address "192.0.2.10:27005")") +
        Line("16:41:00", R"("Player<12><1234567890><CT>" killed "Other<13><1234567891><TERRORIST>" with "ak47")") +
        Line(
            "16:41:30",
            R"("Player<12><1234567890><CT>" attacked "Other<13><1234567891><TERRORIST>" with "usp" (damage "34") (damage_armor "0"))") +
        Line(
            "16:41:40",
            R"("Player<12><1234567890><CT>" attacked "Other<13><1234567891><TERRORIST>" with "usp" (damage "27") (damage_armor "0"))") +
        Line(
            "16:41:50",
            R"("Player<12><1234567890><CT>" attacked "Other<13><1234567891><TERRORIST>" with "usp" (damage "100") (damage_armor "0"))") +
        Line("16:43:00", R"("Other<13><1234567891><TERRORIST>" killed "Player<12><1234567890><CT>" with "usp")");
    PlayerList players;
    players.Add("Player");
    players.Add("Other");
    auto* w = new PlayerInfoWindow;
    w->show();
    StepProgress progress;
    bool disabledDuringScan = true;
    progress.onYield = [&] { disabledDuringScan = disabledDuringScan && !w->isEnabled(); };
    w->Run(LogView(log), players, "Player", progress);
    QVERIFY(disabledDuringScan);
    QVERIFY(w->isEnabled());
    QCOMPARE(Child<QLabel>(w, "namesLabel")->text(), QStringLiteral("Name:  \" Player \" , "));
    QCOMPARE(Child<QLabel>(w, "idsLabel")->text(), QStringLiteral("ID: <12>"));
    // The address comes from the "connected, address" line.
    QCOMPARE(Child<QLabel>(w, "addressLabel")->text(), QStringLiteral("IP: 192.0.2.10:27005"));
    QCOMPARE(Child<QLabel>(w, "fragsLabel")->text(), QStringLiteral("Frags: 1/1"));
    QCOMPARE(Child<QLabel>(w, "efficiencyLabel")->text(), QStringLiteral("Efficiency: 53 %"));
    QCOMPARE(Child<QLabel>(w, "lastActionLabel")->text(), QStringLiteral("Last Action: Killed by Other"));
    // Each weapon Player used is listed once, in the order of first use: ak47 from the kill, then
    // usp from the attacks.
    QCOMPARE(Child<QPlainTextEdit>(w, "weaponsText")->toPlainText(), QStringLiteral(" \" ak47 \" ,  \" usp \" , "));
    QCOMPARE(Rows(Child<QListView>(w, "victimsList")), std::vector<std::string>{"Other"});
    QCOMPARE(progress.last_, std::string("Analizing Info.0"));
    // The collections behind the captions.
    QCOMPARE(w->events().names, std::vector<std::string>{"Player"});
  }

  // A player renamed many times, with a new user id each time: every name and
  // id is in its caption exactly as built, the captions wrap and can be
  // selected, and the area that holds them scrolls to the last of them.
  void playerInfoShowsEveryNameAndId() {
    std::string log = kHeader;
    std::string name = "Player";
    // Twenty renames, each with a new user id from 101 to 120. The ids label must therefore end
    // with <120>.
    for (int i = 1; i <= 20; ++i) {
      const std::string next = "Renamed number " + std::to_string(i);
      const std::string id = std::to_string(100 + i);
      log += Line("16:41:00", "\"" + name + "<" + id + "><STEAM_0:0:5><CT>\" changed name to \"" + next + "\"");
      name = next;
    }
    PlayerList players;
    players.Add("Player");
    auto* w = new PlayerInfoWindow;
    w->show();
    // The window has to be exposed so the scroll area gets a real size and layout before the
    // scroll bar is read.
    QVERIFY(QTest::qWaitForWindowExposed(w));
    StepProgress progress;
    w->Run(LogView(log), players, "Player", progress);
    // The captions are rebuilt from the same events, so each label can be compared with the text
    // as built.
    const PlayerInfoCaptions built = MakePlayerInfoCaptions(w->events());
    QVERIFY(w->events().names.size() >= 20);
    const std::array<std::string, 6> lines = built.InOrder();
    for (std::size_t i = 0; i < lines.size(); ++i) {
      QLabel* caption = w->captions()[i];
      QCOMPARE(caption->text(), DisplayText(lines[i]));
      QVERIFY(caption->wordWrap());
      QVERIFY(caption->textInteractionFlags() & Qt::TextSelectableByMouse);
    }
    QCOMPARE(Child<QLabel>(w, "weaponsLabel")->text(), QStringLiteral("Weapons Used:"));
    // Pending layout events are processed so the scroll bar's range reflects the wrapped captions.
    QCoreApplication::processEvents();
    auto* area = Child<QScrollArea>(w, "captionsArea");
    // A positive maximum shows that the captions are taller than the area and that the area
    // scrolls.
    QVERIFY(area->verticalScrollBar()->maximum() > 0);
    // The last id is inside the area's widget: scrolled to the end, it shows.
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    QLabel* ids = Child<QLabel>(w, "idsLabel");
    QVERIFY(ids->text().contains(QStringLiteral("<120>")));
    const QRect idsInArea(ids->mapTo(area->viewport(), QPoint(0, 0)), ids->size());
    // After scrolling to the end, the ids label's bottom edge lies at or below the viewport's top,
    // so the label is scrolled into view rather than above it.
    QVERIFY(idsInArea.bottom() >= 0);
    // The area's widget is tall enough to hold the whole ids label.
    QVERIFY(area->widget()->height() >= ids->geometry().bottom());
    PressClose(w);
  }

  void playerInfoCancelledAtOnceShowsTheStart() {
    // The first step meets the name inside a chat message; the cancel seen
    // there ends the scan before the player's own lines.
    const std::string log = kHeader + Line("16:39:00", R"("Other<13><1234567891><CT>" say "Player is camping")") +
                            Line("16:40:00", R"("Player<12><1234567890><>" connected, address "192.0.2.10:27005")");
    PlayerList players;
    players.Add("Player");
    players.Add("Other");
    auto* w = new PlayerInfoWindow;
    w->show();
    StepProgress progress;
    // With 0, Cancelled is true from the very first check, so the scan stops at its first step.
    progress.cancelAfterShows_ = 0;
    w->Run(LogView(log), players, "Player", progress);
    QVERIFY(w->isEnabled());
    // With the scan stopped, the names caption shows only the requested name. The other captions
    // keep their empty or not-found forms.
    QCOMPARE(Child<QLabel>(w, "namesLabel")->text(), QStringLiteral("Name:  \" Player \" , "));
    QCOMPARE(Child<QLabel>(w, "idsLabel")->text(), QStringLiteral("IDs:"));
    QCOMPARE(Child<QLabel>(w, "addressLabel")->text(), QStringLiteral("IP: Not Found !"));
    QCOMPARE(Child<QLabel>(w, "fragsLabel")->text(), QStringLiteral("Frags: 0/0"));
    QCOMPARE(Child<QLabel>(w, "efficiencyLabel")->text(), QStringLiteral("Efficiency:"));
  }

  // The worked examples of the detail split, from the main window's result
  // list: heading, text and the opener flag "1".
  void detailOfAResultLine_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("text");
    QTest::newRow("say") << "(CT) Bob say: hello all"
                         << "<  (CT) Bob say:  >"
                         << "hello all";
    QTest::newRow("say_team") << "(T) Ann say_team: rush b"
                              << "<  (T) Ann say_team:  >"
                              << "rush b";
    QTest::newRow("tsay") << "(ADMIN) Adm amx_tsay: regroup now"
                          << "<  (ADMIN) Adm amx_tsay:  >"
                          << "regroup now";
    QTest::newRow("psay") << "(ADMIN) Adm amx_psay to Bob : stop camping"
                          << "<  (ADMIN) Adm amx_psay to Bob :  >"
                          << "stop camping";
    QTest::newRow("server") << "(SERVER) say: welcome"
                            << "<  (SERVER) say:  >"
                            << "welcome";
    // When "say:" appears inside the message, the split happens at the last marker, so only "now"
    // becomes the text.
    QTest::newRow("say inside team say") << "(T) Ann say_team: go say: now"
                                         << "<  (T) Ann say_team: go say:  >"
                                         << "now";
    // A line that ends right after its marker opens a detail with empty text.
    QTest::newRow("empty message") << "(CT) Bob say: "
                                   << "<  (CT) Bob say:  >"
                                   << "";
  }
  void detailOfAResultLine() {
    QFETCH(QString, line);
    QFETCH(QString, heading);
    QFETCH(QString, text);
    QWidget mainWindow;
    mainWindow.show();
    QPointer<DetailWindow> d = DetailWindow::OpenForResultLine(line.toStdString(), &mainWindow);
    QVERIFY(d);
    QVERIFY(d->isVisible() && d->isEnabled());
    QCOMPARE(d->objectName(), QStringLiteral("lineDetailWindow"));
    // The detail has a fixed size of 6765 by 2430 twips.
    QCOMPARE(d->size(), QSize(Px(6765), Px(2430)));
    QCOMPARE(Child<QLabel>(d, "headingLabel")->text(), heading);
    auto* text1 = Child<QPlainTextEdit>(d, "messageText");
    QCOMPARE(text1->toPlainText(), text);
    QVERIFY(text1->isReadOnly());
    QCOMPARE(d->opener(), &mainWindow);
    // The opener stays disabled while the detail is open and is re-enabled by the detail's Close.
    QVERIFY(!mainWindow.isEnabled());
    PressClose(d);
    QVERIFY(d.isNull());
    QVERIFY(mainWindow.isEnabled());
  }

  void detailOfALineWithoutMarkerDoesNothing() {
    QWidget mainWindow;
    mainWindow.show();
    // Neither a line without a marker nor an empty line opens a detail, and the opener keeps its
    // enabled state.
    QVERIFY(DetailWindow::OpenForResultLine("no marker here", &mainWindow) == nullptr);
    QVERIFY(DetailWindow::OpenForResultLine("", &mainWindow) == nullptr);
    QVERIFY(mainWindow.isEnabled());
    QVERIFY(OpenDetail() == nullptr);
  }

  // A double click in the AMX chat list opens the detail over the AMX chat
  // window; its "Close" enables that window, not the main window.
  void detailFromTheAmxChatWindow() {
    QWidget mainWindow;
    mainWindow.show();
    // Disabled beforehand so the test can show that the detail's Close leaves this window as it
    // found it.
    mainWindow.setEnabled(false);  // as while the AMX chat window is open
    auto* w = new AmxChatWindow;
    w->show();
    StepProgress progress;
    w->Run(LogView(kAmxLog), progress);
    DoubleClickRow(w->list(), 1);
    QPointer<DetailWindow> d = OpenDetail();
    QVERIFY(d);
    // A server line from the chat list gets the heading "(SERVER)" with no name or colon, unlike a
    // result line.
    QCOMPARE(Child<QLabel>(d, "headingLabel")->text(), QStringLiteral("<  (SERVER)  >"));
    QCOMPARE(Child<QPlainTextEdit>(d, "messageText")->toPlainText(), QStringLiteral("admins to voice"));
    QCOMPARE(d->opener(), static_cast<QWidget*>(w));
    QVERIFY(!w->isEnabled());
    PressClose(d);
    QVERIFY(d.isNull());
    QVERIFY(w->isEnabled());
    // Only the opener, the chat window, was re-enabled. The main window is still disabled.
    QVERIFY(!mainWindow.isEnabled());

    DoubleClickRow(w->list(), 0);
    d = OpenDetail();
    QVERIFY(d);
    QCOMPARE(Child<QLabel>(d, "headingLabel")->text(), QStringLiteral("<  (PLAYER) Adm  >"));
    QCOMPARE(Child<QPlainTextEdit>(d, "messageText")->toPlainText(), QStringLiteral("check your rates"));
    PressClose(d);
  }

  // Log text is shown as UTF-8 when it is valid UTF-8, else as Windows-1252.
  void logTextIsDecodedForDisplay() {
    // The first value's bytes are valid UTF-8. The second uses a single byte that is not valid
    // UTF-8, so it is read as Windows-1252. Both must display the same text.
    const std::string log = kHeader + Line("16:40:12", "Server cvar \"hostname\" = \"Caf\xC3\xA9\"") +
                            Line("16:40:13", "Server cvar \"motd\" = \"Caf\xE9\"");
    auto* w = new ServerVarsWindow;
    w->show();
    StepProgress progress;
    w->Run(LogView(log), progress);
    const QAbstractItemModel* m = w->list()->model();
    QCOMPARE(m->index(0, 0).data().toString(), QString::fromUtf8("hostname = Caf\xC3\xA9"));
    QCOMPARE(m->index(1, 0).data().toString(), QString::fromUtf8("motd = Caf\xC3\xA9"));
    // lines() keeps the raw log bytes. Only the text shown in the list is decoded.
    QCOMPARE(w->lines()[1], std::string("motd = Caf\xE9"));
  }
};

// QTEST_MAIN builds the application object and runs every private slot, calling cleanup after each
// one.
QTEST_MAIN(ReportWindowsTest)
#include "report_windows_test.moc"
