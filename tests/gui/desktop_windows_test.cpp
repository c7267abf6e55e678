// The progress dialog, the credits window, the windows with frames, the lists
// over the state with millions of lines, and the display encoding of names and
// chat.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/credits_window.h"
#include "app/list_model.h"
#include "app/log_browser.h"
#include "app/log_reading.h"
#include "app/main_window.h"
#include "app/progress_dialog.h"
#include "app/report_scores.h"
#include "app/text_codec.h"
#include "desktop_test_util.h"

using namespace desktop_test;
using quillet::app::CreditsWindow;
using quillet::app::MainWindow;
using quillet::app::ProgressDialog;

class DesktopWindowsTest : public QObject {
  Q_OBJECT

 private slots:
  void progressDialogLayout() {
    ProgressDialog p;
    QCOMPARE(p.objectName(), QStringLiteral("progressDialog"));
    QCOMPARE(p.size(), QSize(319, 90));
    QVERIFY(p.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(Find<QPushButton>(&p, "cancelButton")->text(), QStringLiteral("Cancelar"));
    QCOMPARE(Find<QWidget>(&p, "cancelButton")->geometry(), QRect(251, 68, 63, 16));
    QCOMPARE(Find<QWidget>(&p, "progressBar")->geometry(), QRect(7, 47, 306, 13));
    QCOMPARE(Find<QLabel>(&p, "captionLabel")->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    QVERIFY(!p.cancelFlag());
  }

  void progressSetUpStepsAndEnds() {
    QWidget starter;
    starter.show();
    QWidget results;
    results.setEnabled(false);
    ProgressDialog p;
    auto* label1 = Find<QLabel>(&p, "captionLabel");
    auto* bar = Find<QProgressBar>(&p, "progressBar");

    // A maximum of 0 is accepted and shows an empty bar.
    p.Prepare(&starter, &starter, ProgressDialog::EndKind::Hide);
    p.Begin(0);
    QVERIFY(p.isVisible());
    QVERIFY(!starter.isEnabled());
    p.Yield();
    p.Show("Finding Players ", 0);
    p.End();
    QVERIFY(!p.isVisible());
    QVERIFY(starter.isEnabled());
    QCOMPARE(bar->value(), 0);

    // Hide end: the last caption and bar are painted and kept until the next
    // scan writes its own.
    p.Prepare(&starter, &starter, ProgressDialog::EndKind::Hide);
    p.Begin(200);
    for (int pos = 1; pos <= 100; ++pos) {
      p.Yield();
      p.Show("decodificando chat ", pos);
      QVERIFY(!p.Cancelled());
    }
    p.End();
    QCOMPARE(label1->text(), QStringLiteral("decodificando chat 100"));
    QCOMPARE(bar->value(), bar->maximum() / 2);
    QVERIFY(!p.isEnabled());
    p.Prepare(&starter, &starter, ProgressDialog::EndKind::Hide);
    p.Begin(10);
    QCOMPARE(label1->text(), QStringLiteral("decodificando chat 100"));
    QVERIFY(p.isEnabled());

    // "Cancelar" raises the flag; the next set-up lowers it.
    QTest::mouseClick(Find<QPushButton>(&p, "cancelButton"), Qt::LeftButton);
    QVERIFY(p.Cancelled());
    QVERIFY(p.cancelFlag());
    p.Show("Scanning Vars.", 1234);
    p.End();
    QCOMPARE(label1->text(), QStringLiteral("Scanning Vars.1234"));
    p.Prepare(&starter, &results, ProgressDialog::EndKind::Close);
    p.Begin(10);
    QVERIFY(!p.Cancelled());

    // Close end: the window of the results is enabled, the starter stays
    // disabled, and the next scan starts from an empty caption.
    p.Show("Previewing ", 13, "/13");
    QCOMPARE(p.caption(), QStringLiteral("Previewing 13/13"));
    p.End();
    QVERIFY(!p.isVisible());
    QVERIFY(results.isEnabled());
    QVERIFY(!starter.isEnabled());
    QCOMPARE(label1->text(), QString());
    QCOMPARE(p.caption(), QString());
  }

  void creditsLayoutAndClick() {
    CreditsWindow c;
    QCOMPARE(c.objectName(), QStringLiteral("creditsWindow"));
    QCOMPARE(c.size(), QSize(300, 178));
    QVERIFY(c.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(c.palette().color(QPalette::Window), QColor(Qt::black));
    auto* frame = Find<QFrame>(&c, "creditsFrame");
    QVERIFY(!frame->isEnabled());
    QCOMPARE(frame->geometry(), QRect(6, 0, 288, 172));
    const char* order[] = {"titleLabel", "programLabel", "versionLabel", "contactLabel", "licenceLabel"};
    int lastTop = -1;
    for (const char* name : order) {
      auto* label = Find<QLabel>(&c, name);
      QVERIFY(!label->text().isEmpty());
      QVERIFY(label->geometry().top() > lastTop);
      lastTop = label->geometry().top();
      QCOMPARE(label->alignment(), Qt::AlignCenter);
      QCOMPARE(label->palette().color(QPalette::Disabled, QPalette::WindowText), QColor(255, 128, 0));
      QVERIFY(label->font().bold());
    }
    QCOMPARE(Find<QLabel>(&c, "programLabel")->text(), QStringLiteral("Quillet"));

    // A click on a line (it reaches the window through the disabled frame)
    // ends the program at once; so does a click on the background.
    int ends = 0;
    c.setEndHook([&ends] { ++ends; });
    c.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c));
    QTest::mouseClick(Find<QLabel>(&c, "versionLabel"), Qt::LeftButton);
    QCOMPARE(ends, 1);
    CreditsWindow other;
    other.setEndHook([&ends] { ++ends; });
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    QTest::mouseClick(&other, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    QCOMPARE(ends, 2);
  }

  // A click on the credits ends the program as the user meets it: every
  // window closes, the fixed dialogs too, and the event loop returns 0.
  void creditsCloseEveryWindowAndQuit() {
    MainWindow main;
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    main.OpenLog();  // the browser, a fixed dialog that refuses the window system's close
    QVERIFY(main.browser() != nullptr && main.browser()->isVisible());
    main.browser()->PressCancel();
    main.OpenLog();
    main.setEnabled(true);
    QVERIFY(main.close());
    CreditsWindow* credits = main.credits();
    QVERIFY(credits != nullptr && credits->isVisible());
    QTimer::singleShot(0, credits, [credits] { QTest::mouseClick(credits, Qt::LeftButton); });
    QCOMPARE(QCoreApplication::exec(), 0);
    for (QWidget* w : QApplication::topLevelWidgets()) QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
  }

  // Windows of a fixed size offer no maximize button.
  void fixedWindowsCannotBeMaximized() {
    MainWindow main;
    ProgressDialog progress;
    CreditsWindow credits;
    for (QWidget* w :
         {static_cast<QWidget*>(&main), static_cast<QWidget*>(&progress), static_cast<QWidget*>(&credits)}) {
      QCOMPARE(w->minimumSize(), w->maximumSize());
      QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
    }
  }

  // A big log is read a chunk at a time under the progress dialog, several
  // logs a file at a time: read to the end they replace the buffer (a set
  // names the files it left out); cancelled with "Cancelar" (at the first or
  // a later step, the last one's too) the buffer keeps the former log.
  void bigLogReadShowsProgressAndCancels() {
    using quillet::app::ReadOutcome;
    QTemporaryDir dir;
    const auto path = [&dir](const char* name) { return QFile::encodeName(dir.filePath(name)).toStdString(); };
    std::string log;
    while (log.size() < 10000) log += SmallLog();
    WriteFile(dir.filePath("big.log"), log);
    const std::string morning =
        "L 10/19/2007 - 08:00:00: Log file started\nL 10/19/2007 - 08:00:05: \"B<1><>\" say \"x\"";
    WriteFile(dir.filePath("morning.log"), morning);
    WriteFile(dir.filePath("notes.log"), "no header\n");
    const std::vector<std::string> one{path("big.log")}, set{path("morning.log"), path("notes.log"), path("big.log")};
    const quillet::app::LogReadSizes sizes{0, 1000};
    struct Case {
      const std::vector<std::string>* paths;
      int cancelAtShow;  // 0: never
      ReadOutcome outcome;
      std::string loaded;
      std::size_t leftOut;
    };
    for (const Case& c :
         {Case{&one, 0, ReadOutcome::Loaded, log, 0}, Case{&one, 1, ReadOutcome::Cancelled, {}, 0},
          Case{&one, 4, ReadOutcome::Cancelled, {}, 0}, Case{&set, 0, ReadOutcome::Loaded, log + morning, 1},
          Case{&set, 1, ReadOutcome::Cancelled, {}, 0}, Case{&set, 3, ReadOutcome::Cancelled, {}, 0}}) {
      ProgressDialog progress;
      QWidget starter;
      starter.show();
      int shows = 0;
      progress.setShowHook([&](ProgressDialog& d) {
        if (++shows == c.cancelAtShow) QTest::mouseClick(Find<QPushButton>(&d, "cancelButton"), Qt::LeftButton);
      });
      progress.Prepare(&starter, &starter, ProgressDialog::EndKind::Hide);
      std::string buffer = "the former log";
      std::vector<quillet::LeftOutFile> leftOut;
      QCOMPARE(quillet::app::ReadLogsShowingProgress(*c.paths, buffer, leftOut, progress, sizes), c.outcome);
      QCOMPARE(buffer, c.outcome == ReadOutcome::Loaded ? c.loaded : std::string("the former log"));
      QCOMPARE(leftOut.size(), c.leftOut);
      QVERIFY(shows >= 1);
      QVERIFY(progress.caption().startsWith(QStringLiteral("Reading log ")));
      QVERIFY(!progress.isVisible() && starter.isEnabled());
    }
  }

  void creditsEndAfterFiveChangesOfTheSeconds() {
    CreditsWindow c;
    int now = 58;
    c.setClock([&now] { return now; });
    int ends = 0;
    c.setEndHook([&ends] { ++ends; });
    // Ticks without a change of the seconds count nothing.
    for (int i = 0; i < 50; ++i) c.Tick();
    QCOMPARE(c.changeCount(), 0);
    // Four changes (a clock set back counts too), then the fifth.
    for (int s : {59, 0, 1, 30}) {
      now = s;
      c.Tick();
      c.Tick();
    }
    QCOMPARE(c.changeCount(), 4);
    QCOMPARE(ends, 0);
    now = 31;
    c.Tick();
    QCOMPARE(c.changeCount(), 5);
    QCOMPARE(ends, 0);
    c.Tick();  // the first tick after the fifth change ends the program
    QCOMPARE(ends, 1);
    c.Tick();
    QCOMPARE(ends, 1);
  }

  // The windows with frames (the main window, the browser, the scores): every
  // control has the dialog font, whatever font the desktop gives the program
  // and its lists, and each frame's caption stands whole on its top line.
  void framedWindowsKeepTheDialogFontAndCaptionTheirFrames() {
    const QFont desktop = QApplication::font();
    QFont big(QStringLiteral("DejaVu Serif"), 15);
    QApplication::setFont(big);
    QApplication::setFont(big, "QAbstractItemView");  // some desktops give lists a font of their own
    {
      MainWindow main;
      main.show();
      main.OpenLog();
      quillet::app::ScoresWindow scores;
      scores.show();
      const QFont dialog = quillet::app::UiFont();
      for (QWidget* window :
           {static_cast<QWidget*>(&main), static_cast<QWidget*>(main.browser()), static_cast<QWidget*>(&scores)}) {
        QVERIFY(QTest::qWaitForWindowExposed(window));
        for (QComboBox* combo : window->findChildren<QComboBox*>()) combo->view();  // their drop-down lists, too
        int frames = 0;
        for (QWidget* w : window->findChildren<QWidget*>()) {
          if (w->testAttribute(Qt::WA_SetFont)) continue;  // a heading's own font
          QVERIFY2(w->font().families() == dialog.families() && w->font().pointSizeF() == dialog.pointSizeF(),
                   qPrintable(window->objectName() + "/" + w->objectName() + " " + w->metaObject()->className() +
                              " has " + w->font().toString()));
          auto* frame = qobject_cast<QGroupBox*>(w);
          if (frame == nullptr || frame->title().isEmpty()) continue;
          ++frames;
          // The caption's rectangle stands across the top line, inside the
          // frame, and holds the whole caption.
          const QRect caption = quillet::app::FrameCaptionRect(frame);
          const int line = quillet::app::FrameLineTop();
          const QString what = frame->objectName() + " " + frame->title();
          QVERIFY2(caption.top() <= line && line <= caption.bottom(), qPrintable(what));
          QVERIFY2(frame->rect().contains(caption), qPrintable(what));
          QVERIFY2(frame->fontMetrics().horizontalAdvance(frame->title()) <= caption.width(), qPrintable(what));
        }
        QVERIFY(frames >= 2);
      }
    }
    QApplication::setFont(desktop, "QAbstractItemView");
    QApplication::setFont(desktop);
  }

  void aMillionResultLines() {
    MainWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto& results = w.state().results;
    results.reserve(1000000);
    for (int i = 0; i < 1000000; ++i) results.push_back("(CT) Bob say: line " + std::to_string(i));
    w.RefreshFromState();
    auto* resultsList = Find<QListView>(&w, "resultsList");
    QCOMPARE(resultsList->model()->rowCount(), 1000000);
    resultsList->scrollToBottom();
    QTest::qWait(0);
    const QModelIndex last = resultsList->indexAt(resultsList->viewport()->rect().bottomLeft() + QPoint(4, -4));
    QVERIFY(last.isValid());
    QVERIFY(last.row() > 999900);
    QCOMPARE(resultsList->verticalScrollBar()->value(), resultsList->verticalScrollBar()->maximum());
    // The search box reaches the far end of the list.
    auto* text3 = Find<QLineEdit>(&w, "findInResultsEdit");
    text3->setText("line 999998");
    QTest::keyClick(text3, Qt::Key_Return);
    QCOMPARE(resultsList->selectionModel()->selectedRows().first().row(), 999998);
  }

  // The lists paint their rows through TextRowDelegate: pixel for pixel what
  // the style paints, in every state a row can be in.
  void textRowsPaintAsTheStyleDoes() {
    std::vector<std::string> lines = {
        "(CT) Bob say: hello all",
        "",
        "caf\xc3\xa9 \xe2\x82\xac and tabs\tin the middle",
        "(T) Nadia say: " + std::string(400, 'w'),  // wider than the row: elided by the style
        "   leading blanks",
        "(CT) Eve say: selected",
    };
    quillet::app::LinesModel model(&lines);
    auto paint = [&](QAbstractItemDelegate* delegate, bool enabled, bool focused) {
      QListView view;
      view.setUniformItemSizes(true);
      view.setModel(&model);
      if (delegate != nullptr) view.setItemDelegate(delegate);
      view.resize(300, 160);
      view.show();
      if (!QTest::qWaitForWindowExposed(&view)) return QImage();
      view.setCurrentIndex(model.index(5));
      view.setEnabled(enabled);
      if (focused) view.setFocus();
      QApplication::processEvents();
      return view.grab().toImage();
    };
    for (const bool enabled : {true, false}) {
      for (const bool focused : {true, false}) {
        const QImage style = paint(nullptr, enabled, focused);
        const QImage ours = paint(new quillet::app::TextRowDelegate, enabled, focused);
        QVERIFY(!style.isNull());
        QVERIFY2(style == ours, qPrintable(QStringLiteral("enabled %1, focused %2").arg(enabled).arg(focused)));
      }
    }
  }

  // A list that grows during a scan hears of its new rows at every pump until
  // its page is full, then at a slower pace.
  void rowNewsFillThePageThenSlowDown() {
    QListView view;
    view.resize(200, 100);
    quillet::app::RowNews news(&view);
    const int page = view.viewport()->height() / view.fontMetrics().height();
    QVERIFY(news.Due(0));
    QVERIFY(news.Due(1));
    QVERIFY(news.Due(page));          // the page is not full yet: told
    QVERIFY(!news.Due(page + 5000));  // full: the next pumps wait
    QVERIFY(!news.Due(page + 6000));
    QTest::qWait(quillet::app::RowNews::kEveryMs + 20);
    QVERIFY(news.Due(page + 7000));
    QVERIFY(!news.Due(page + 8000));
  }

  void displayFollowsEachText() {
    using quillet::app::DisplayText;
    // Valid UTF-8 shows as UTF-8, anything else as Windows-1252.
    QCOMPARE(DisplayText("Kr\xc3\xbcger"), QString::fromUtf8("Krüger"));
    QCOMPARE(DisplayText("Kr\xfcger"), QString::fromUtf8("Krüger"));
    QCOMPARE(DisplayText("\x80 \x93ok\x94 \x81"), QString::fromUtf8("€ “ok” \u0081"));
    QCOMPARE(DisplayText("\xed\xa0\x80"), QString::fromUtf8("í\u00a0€"));  // a surrogate is not UTF-8
    QCOMPARE(DisplayText("\xc0\xaf"), QString::fromUtf8("À¯"));            // nor an overlong form
  }

  // A log of mixed encodings: Find Word, the result list search, the
  // browser's word search and its preview look for each byte form of what is
  // typed (UTF-8, and Windows-1252 where every character has a byte).
  void typedTextIsLookedForInEachByteForm() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::string zheka = "\xd0\x96\xd0\xb5\xd0\xba\xd0\xb0";  // Жека in UTF-8
    const std::string kruger = "Kr\xfcger";                        // Krüger in Windows-1252
    const QString path = dir.filePath(QStringLiteral("mixed.log"));
    WriteFile(path, "L 10/18/2007 - 16:40:12: Log file started (file \"x\") (game \"cstrike\")\n" +
                        Line("\"" + zheka + "<1><STEAM_0:1:1><CT>\" say \"I am " + zheka + "\"") +
                        Line("\"" + kruger + "<2><STEAM_0:1:2><TERRORIST>\" say \"I am " + kruger + "\"") +
                        Line("\"Bob<3><STEAM_0:1:3><CT>\" say \"hi   Bob\""));
    const QString zhekaLine = QString::fromUtf8("(CT) Жека say: I am Жека");
    const QString krugerLine = QString::fromUtf8("(T) Krüger say: I am Krüger");
    const QString bobLine = QStringLiteral("(CT) Bob say: hi   Bob");
    struct Case {
      QString typed;
      QStringList decoded;  // the result list after Decode Chat with every player selected
      bool inChat;          // the word search's answer
    };
    const Case cases[] = {
        {QString::fromUtf8("Жека"), {zhekaLine}, true},  // no Windows-1252 byte for Ж: UTF-8 alone
        {QString::fromUtf8("Łukasz"), {}, false},
        {QString::fromUtf8("Krüger"), {krugerLine}, true},  // typed in UTF-8, found in Windows-1252
        {QString::fromUtf8("Grüß"), {}, false},
        {QStringLiteral("BOB"), {bobLine}, true},  // ASCII letter case folds
        {QString::fromUtf8("KRÜGER"), {}, false},  // other letters do not
        {QStringLiteral("   "), {bobLine}, true},  // blanks count in Find Word; trimmed in the search
    };

    MainWindow w;
    w.show();
    w.OpenPath(path);
    auto* resultsList = Find<QListView>(&w, "resultsList");
    auto* playersList = Find<QListView>(&w, "playersList");
    QCOMPARE(Rows(playersList),
             (QStringList{QStringLiteral("Bob"), QString::fromUtf8("Krüger"), QString::fromUtf8("Жека")}));
    playersList->selectAll();
    auto* findWord = Find<QLineEdit>(&w, "findWordEdit");
    for (const Case& c : cases) {
      findWord->setText(c.typed);
      QTest::mouseClick(Find<QPushButton>(&w, "decodeChatButton"), Qt::LeftButton);
      QCOMPARE(Rows(resultsList), c.decoded);
    }

    // Enter in the box under the result list selects the first line holding a form.
    findWord->clear();
    QTest::mouseClick(Find<QPushButton>(&w, "decodeChatButton"), Qt::LeftButton);
    const QStringList all{zhekaLine, krugerLine, bobLine};
    QCOMPARE(Rows(resultsList), all);
    auto* listSearch = Find<QLineEdit>(&w, "findInResultsEdit");
    for (const Case& c : cases) {
      listSearch->setText(c.typed);
      QTest::keyClick(listSearch, Qt::Key_Return);
      const QModelIndexList selected = resultsList->selectionModel()->selectedRows();
      const int expected = c.decoded.isEmpty() ? -1 : static_cast<int>(all.indexOf(c.decoded.first()));
      QCOMPARE(selected.isEmpty() ? -1 : selected.first().row(), expected);
    }

    // The browser: the word search on Enter, and the preview's.
    w.OpenLog();
    quillet::app::LogBrowser* b = w.browser();
    QVERIFY(b);
    QVERIFY(b->OpenDirectory(dir.path()));
    b->Pick(QStringLiteral("mixed.log"));
    auto* word = Find<QLineEdit>(b, "searchWordEdit");
    auto* preview = Find<QCheckBox>(b, "previewCheck");
    auto* answerLabel = Find<QLabel>(b, "wordAnswerLabel");
    QTest::mouseClick(preview, Qt::LeftButton);  // reads the log
    for (const Case& c : cases) {
      const QString answer = c.inChat ? QStringLiteral("Word Exists?: YES") : QStringLiteral("Word Exists?: NO");
      word->setText(c.typed);
      QTest::keyClick(word, Qt::Key_Return);
      QCOMPARE(answerLabel->text(), answer);
      // A word with the other answer, then the preview with the typed text.
      word->setText(c.inChat ? QStringLiteral("zzz") : QStringLiteral("Bob"));
      QTest::keyClick(word, Qt::Key_Return);
      QVERIFY(answerLabel->text() != answer);
      word->setText(c.typed);
      QTest::mouseClick(preview, Qt::LeftButton);
      QTest::mouseClick(preview, Qt::LeftButton);
      QCOMPARE(answerLabel->text(), answer);
    }
  }

  void withoutADisplayTheProgramPrintsTheReports() {
    const QString program = QCoreApplication::applicationDirPath() + "/../../src/app/quillet";
    if (!QFileInfo::exists(program)) QSKIP("the quillet program is not built");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString log = dir.filePath("game.log");
    WriteFile(log, SmallLog());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QString::fromLatin1(name));
    struct Run {
      int status;
      QByteArray out, err;
    };
    auto run = [&](const QStringList& args) {
      QProcess p;
      p.setProcessEnvironment(env);
      p.start(program, args);
      if (!p.waitForFinished(60000)) p.kill();
      return Run{p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
    };

    const Run ok = run({log});
    QCOMPARE(ok.status, 0);
    QVERIFY2(ok.err.contains("no display"), ok.err.constData());
    for (const char* part : {"Date: 10/18/2007\nTime: 16:40:12\n", "Ann\nBob\nNadia\n", "(CT) Bob say: hello all\n",
                             "(SERVER) say: welcome\n", "Name: game.log\n"}) {
      QVERIFY2(ok.out.contains(part), part);
    }
    const Run missing = run({dir.filePath("missing.log")});
    QCOMPARE(missing.status, 2);
    const Run none = run({});
    QCOMPARE(none.status, 1);
    QVERIFY(none.err.contains("no display"));
  }
};

QTEST_MAIN(DesktopWindowsTest)
#include "desktop_windows_test.moc"
