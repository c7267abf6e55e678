// Every caption of every window shows whole: the text of each label, button,
// check box and frame caption is no wider than the room its control gives it,
// with the largest figures the windows can show (9-digit counters, 10-digit
// positions) and the fonts the machine has.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "app/credits_window.h"
#include "app/log_browser.h"
#include "app/main_window.h"
#include "app/progress_dialog.h"
#include "app/report_amx_chat.h"
#include "app/report_player_info.h"
#include "app/report_scores.h"
#include "app/report_server_vars.h"
#include "app/window_kit.h"
#include "desktop_test_util.h"

using desktop_test::Find;

namespace {

// The room a control gives its text, and the text; an empty room for controls
// whose text is not a single line of its own (text boxes, lists).
struct Room {
  int width = -1;
  QString text;
};

Room RoomOf(QWidget* w) {
  if (auto* label = qobject_cast<QLabel*>(w)) {
    const int margins = 2 * label->margin() + std::max(0, label->indent());
    return {label->contentsRect().width() - margins, label->text()};
  }
  if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const bool check = qobject_cast<QCheckBox*>(w) != nullptr;
    const QRect contents = button->style()->subElementRect(
        check ? QStyle::SE_CheckBoxContents : QStyle::SE_PushButtonContents, &option, button);
    return {contents.width(), button->text()};
  }
  if (auto* frame = qobject_cast<QGroupBox*>(w)) {
    const QRect caption = quillet::app::FrameCaptionRect(frame);
    return {std::min(caption.right(), frame->width() - 1) - caption.left() + 1 - 7, frame->title()};
  }
  return {};
}

// Every captioned control under `window` that cuts its text.
QStringList CutTexts(QWidget* window) {
  QStringList cut;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    const Room room = RoomOf(w);
    if (room.width < 0 || room.text.isEmpty()) continue;
    const int needed = w->fontMetrics().horizontalAdvance(room.text);
    if (needed > room.width) {
      cut << QStringLiteral("%1/%2 \"%3\": %4 px for %5 px")
                 .arg(window->objectName(), w->objectName(), room.text)
                 .arg(room.width)
                 .arg(needed);
    }
  }
  return cut;
}

void SetText(QWidget* window, const char* name, const QString& text) {
  if (auto* frame = window->findChild<QGroupBox*>(QString::fromLatin1(name))) {
    frame->setTitle(text);
  } else {
    Find<QLabel>(window, name)->setText(text);
  }
}

// The largest caption each control that shows a figure can hold.
struct Widest {
  const char* control;
  const char* text;
};

const Widest kMainWindow[] = {
    {"dateLabel", "Date: 12/31/2099"},
    {"timeLabel", "Time: 23:59:59"},
    {"playersCountLabel", "Players: 999999999"},
};

const Widest kLogBrowser[] = {
    {"sizeLabel", "Size: 9999999 Mb"},
    {"charactersLabel", "Characters: 9999999999"},
    {"logNameLabel", "Name: log00034782.log"},
    {"logDateLabel", "Date: 12/31/2099"},
    {"logStartLabel", "Init Time: 23:59:59"},
    {"sayCountLabel", "say: 999999999"},
    {"sayTeamCountLabel", "say_team: 999999999"},
    {"tsayCountLabel", "Tsay: 999999999"},
    {"csayCountLabel", "Csay: 999999999"},
    {"psayCountLabel", "Psay: 999999999"},
    {"amxChatCountLabel", "Amx_Chat: 999999999"},
    {"rconMessageCountLabel", "Server Rcon Msg: 999999999"},
    {"playersFoundLabel", "Players: YES"},
    {"spectatorsFoundLabel", "Spectators: YES"},
    {"adminsFoundLabel", "Admins: YES"},
    {"rconUsersFoundLabel", "Rcon Users: YES"},
    {"wordAnswerLabel", "Word Exists?: YES"},
    {"logsCountLabel", "Logs: 999999999"},
    {"logsSizeLabel", "Size: 9999999 Mb"},
    {"firstLogLabel", "First: 12/31/2099 - 23:59:59"},
    {"lastLogLabel", "Last: 12/31/2099 - 23:59:59"},
};

const Widest kScores[] = {
    {"ctFrame", "Team CT scored 999999999"},
    {"terroristFrame", "Team TERRORIST scored 999999999"},
};

const Widest kPlayerInfo[] = {
    {"fragsLabel", "Frags: 999999999/999999999"},
    {"efficiencyLabel", "Efficiency: 999999999 %"},
    {"addressLabel", "IP: 255.255.255.255:65535"},
};

}  // namespace

class DesktopTextFitTest : public QObject {
  Q_OBJECT

 private slots:
  // Each window with its figures at their largest: nothing is cut.
  void everyWindowShowsItsLargestFiguresWhole() {
    quillet::app::MainWindow main;
    main.show();
    for (const Widest& w : kMainWindow) SetText(&main, w.control, QString::fromLatin1(w.text));
    QCOMPARE(CutTexts(&main).join(QLatin1Char('\n')), QString());

    main.OpenLog();
    QWidget* browser = main.browser();
    QVERIFY(browser != nullptr);
    for (const Widest& w : kLogBrowser) SetText(browser, w.control, QString::fromLatin1(w.text));
    QCOMPARE(CutTexts(browser).join(QLatin1Char('\n')), QString());
    main.browser()->PressCancel();

    quillet::app::ScoresWindow scores;
    for (const Widest& w : kScores) SetText(&scores, w.control, QString::fromLatin1(w.text));
    QCOMPARE(CutTexts(&scores).join(QLatin1Char('\n')), QString());

    quillet::app::PlayerInfoWindow info;
    info.show();
    QVERIFY(QTest::qWaitForWindowExposed(&info));
    for (const Widest& w : kPlayerInfo) SetText(&info, w.control, QString::fromLatin1(w.text));
    QCoreApplication::processEvents();
    QCOMPARE(CutTexts(&info).join(QLatin1Char('\n')), QString());

    quillet::app::AmxChatWindow amx;
    quillet::app::ServerVarsWindow vars;
    quillet::app::CreditsWindow credits;
    for (QWidget* window :
         {static_cast<QWidget*>(&amx), static_cast<QWidget*>(&vars), static_cast<QWidget*>(&credits)}) {
      QCOMPARE(CutTexts(window).join(QLatin1Char('\n')), QString());
    }
  }

  // The progress caption of every scan, at a 10-digit position: drawn smaller
  // where the dialog's font would cut it.
  void progressCaptionsShowTenDigitPositionsWhole() {
    const char* const prefixes[] = {"Analizing info.",  "Analizing Info.", "Decodif. amx_chat ",  "Finding Players ",
                                    "Scanning Scores ", "Scanning Vars.",  "decodificando chat ", "Searching Player "};
    quillet::app::ProgressDialog progress;
    QWidget starter;
    for (const char* prefix : prefixes) {
      progress.Prepare(&starter, &starter, quillet::app::ProgressDialog::EndKind::Hide);
      progress.Begin(1e10);
      progress.Show(prefix, 9999999999);
      progress.End();
      QCOMPARE(progress.caption(), QString::fromLatin1(prefix) + QStringLiteral("9999999999"));
      QCOMPARE(CutTexts(&progress).join(QLatin1Char('\n')), QString());
    }
    // A short caption keeps the dialog's own size.
    progress.Prepare(&starter, &starter, quillet::app::ProgressDialog::EndKind::Hide);
    progress.Begin(13);
    progress.Show("Previewing ", 13, "/13");
    progress.End();
    QCOMPARE(Find<QLabel>(&progress, "captionLabel")->font().pointSizeF(), 18.0);
  }
};

QTEST_MAIN(DesktopTextFitTest)
#include "desktop_text_fit_test.moc"
