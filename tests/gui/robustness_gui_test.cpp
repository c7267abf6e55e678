// Bad files through the desktop program: each picked in the log browser (with
// and without "Preview Data") and taken with Ok ends in the program's message
// boxes and a consistent main window, never a crash or a hang. Every command
// of the main window runs on odd but valid logs. Save to a place that cannot
// be written shows why and keeps the result list and every existing file.
#include <sys/stat.h>
#include <sys/types.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <string>
#include <utility>
#include <vector>

#include "app/log_browser.h"
#include "app/main_window.h"
#include "app/progress_dialog.h"
#include "app/report_commands.h"
#include "desktop_test_util.h"
#include "report_test_util.h"

using quillet::app::LogBrowser;
using quillet::app::MainWindow;

namespace {

// The message boxes of the program as they really appear: each one that
// becomes the active modal window is recorded as "title|text" and answered
// with its OK button. Boxes with any other button are left alone.
class BoxAnswerer : public QObject {
 public:
  BoxAnswerer() {
    timer_.setInterval(1);
    connect(&timer_, &QTimer::timeout, this, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr || !box->isVisible() || box->standardButtons() != QMessageBox::Ok) return;
      shown_ << box->windowTitle() + QLatin1Char('|') + box->text();
      box->button(QMessageBox::Ok)->click();
    });
    timer_.start();
  }
  QStringList Take() {
    QStringList out = shown_;
    shown_.clear();
    return out;
  }

 private:
  QTimer timer_;
  QStringList shown_;
};

QString Box(const char* text) { return QStringLiteral("Quillet|") + QString::fromLatin1(text); }

QString Text(QObject* root, const char* label) { return desktop_test::Find<QLabel>(root, label)->text(); }

const std::string kHeader = "L 10/18/2007 - 16:40:12: Log file started (file \"logs/L1018001.log\") (game \"cstrike\")";

std::string At(const std::string& event) { return "L 10/18/2007 - 16:41:02: " + event; }

// What is done to a listed file after the browser has listed it.
enum class Change { None, Remove, MakeDirectory, MakeFifo };

void Apply(Change change, const QString& path) {
  if (change == Change::None) return;
  QFile::remove(path);
  if (change == Change::MakeDirectory) QVERIFY(QDir().mkdir(path));
  if (change == Change::MakeFifo) QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
}

// A file the browser lists: `bytes` written, or a FIFO or a link to a device.
struct ListedFile {
  enum Kind { Regular, Fifo, DeviceLink };
  ListedFile(Kind k, std::string b) : kind(k), bytes(std::move(b)) {}
  Kind kind;
  std::string bytes;
};

void Create(const QString& path, const ListedFile& f) {
  QFile::remove(path);
  QDir(path).removeRecursively();
  switch (f.kind) {
    case ListedFile::Regular:
      desktop_test::WriteFile(path, f.bytes);
      break;
    case ListedFile::Fifo:
      QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
      break;
    case ListedFile::DeviceLink:
      // An endless device: a reader that trusts it never stops.
      QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
      break;
  }
}

// The logs that are odd but valid: each has the header; a log without line
// feeds has no line that could name a player.
struct OddLog {
  const char* name;
  std::string bytes;
  bool hasPlayers;
};

std::vector<OddLog> OddLogs() {
  const std::string big(3 * 1024 * 1024, 'a');
  return {
      {"nolf.log",
       kHeader + " " + At("\"Bob<12><STEAM_0:0:7><CT>\" say \"no line feed\"") + " " +
           At("\"Ann<4><STEAM_0:1:99><CT>\" say \"at all\""),
       false},
      {"cr.log",
       kHeader + "\r" + At("\"Bob<12><STEAM_0:0:7><CT>\" say \"cr only\"") + "\r" +
           At("\"Ann<4><STEAM_0:1:99><CT>\" say_team \"cr\"") + "\r",
       false},
      {"nul.log",
       kHeader + "\n" + At(std::string("\"Bob<12><STEAM_0:0:7><CT>\" say \"a\0b\"", 36)) + "\n" +
           std::string("\0\0\0\n", 4) + At(std::string("\"N\0l<3><STEAM_0:1:3><TERRORIST>\" say \"x\"", 40)) + "\n",
       true},
      {"utf8.log",
       kHeader + "\n" + At("\"B\xffo\xc3<12><STEAM_0:0:7><CT>\" say \"caf\xe9 \xc3\"") + "\n" +
           At("\"Ann<4><STEAM_0:1:99><CT>\" say \"\xf0\x9f\"") + "\n",
       true},
      {"long.log",
       kHeader + "\n" + At("\"Bob<12><STEAM_0:0:7><CT>\" say \"" + big + "\"") + "\n" + big + "\n" +
           At("\"Ann<4><STEAM_0:1:99><CT>\" say \"after\"") + "\n" +
           At("\"Ann<4><STEAM_0:1:99><CT>\" triggered \"amx_chat\" (text \"" + big + "\")") + "\n",
       true},
      {"quote.log",
       kHeader + "\n" + At("\"Bob<12><STEAM_0:0:7><CT>\" say \"never closed") + "\n" +
           At("\"Ann<4><STEAM_0:1:99><CT>\" say \"x\"") + "\n" + At("\"Eve<5><STEAM_0:1:5><CT"),
       true},
      {"tag.log",
       kHeader + "\n" + At("\"Bob<12<STEAM_0:0:7<CT\" say \"hi\"") + "\n" +
           At("\"Ann<4><STEAM_0:1:99><CT>\" say \"x<y\"") + "\n" + At("\"Eve<5"),
       true},
      {"names.log",
       kHeader + "\n" + At("\"" + std::string(40, 'N') + "<7><STEAM_0:0:7><CT>\" say \"a name longer than a line\"") +
           "\n" + At("\"" + std::string(40, 'N') + "<7><STEAM_0:0:7><CT>\" changed name to \"" + big + "\"") + "\n" +
           At("\"" + big + "<7><STEAM_0:0:7><CT>\" say \"hi\"") + "\n" +
           At("\"" + big + "<7><STEAM_0:0:7><CT>\" killed \"Ann<4><STEAM_0:1:99><TERRORIST>\" with \"ak47\"") + "\n" +
           At("\"Ann<4><STEAM_0:1:99><TERRORIST>\" say \"x\"") + "\n",
       true},
      {"edges.log",
       "\"Bob<12><STEAM_0:0:7><CT>\" say \"first\"\n" + kHeader + "\n" + At("\"Ann<4><STEAM_0:1:99><CT>\" say \"hi\"") +
           "\n" + "\"Eve<5><STEAM_0:1:5><TERRORIST>\"",
       true},
  };
}

const char* const kSummaryLabels[3] = {"logNameLabel", "logDateLabel", "logStartLabel"};

}  // namespace

class RobustnessGuiTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;

  QString Path(const QString& name) const { return dir_.filePath(name); }

  // "Open Log" from the main window, the browser on the scratch folder.
  LogBrowser* Open(MainWindow& w) {
    QDir::setCurrent(dir_.path());
    QTest::mouseClick(desktop_test::Find<QPushButton>(&w, "openLogButton"), Qt::LeftButton);
    LogBrowser* b = w.browser();
    if (b && !QTest::qWaitForWindowExposed(b)) return nullptr;
    return b;
  }

  // Opens `name` through the browser with a click on its row and Ok.
  void OpenThroughBrowser(MainWindow& w, const QString& name) {
    LogBrowser* b = Open(w);
    QVERIFY(b);
    auto* file1 = desktop_test::Find<QListWidget>(b, "filesList");
    const int row = desktop_test::RowOf(file1, name);
    QVERIFY2(row >= 0, qPrintable(name));
    desktop_test::ClickRow(file1, row);
    QTest::mouseClick(desktop_test::Find<QPushButton>(b, "okButton"), Qt::LeftButton);
    QVERIFY(w.browser() == nullptr);
    QVERIFY(w.isEnabled());
  }

  // Everything in the scratch folder, hidden entries too.
  QStringList Entries() const {
    return QDir(dir_.path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  }

 private slots:
  void initTestCase() { QVERIFY(dir_.isValid()); }

  // Each bad file: listed by the browser, perhaps changed before the pick
  // (the list is older than the folder) or between the pick and Ok.
  void badFilesThroughTheBrowser_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("beforePick");
    QTest::addColumn<int>("beforeOk");
    QTest::addColumn<bool>("preview");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QStringList>("summary");
    QTest::addColumn<QStringList>("pickBoxes");
    QTest::addColumn<QStringList>("okBoxes");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QStringList>("players");

    const QStringList design{"Name: log00034782.log", "Date:", "Init Time:"};
    const QStringList dashes{"Name: -", "Date: -", "Init Time: -"};
    const QStringList notLog{Box("Not a Cs Log !")};
    const QStringList cantFind{Box("ERROR: Cant Find Log")};
    const std::string good = kHeader + "\n" + At("\"Bob<12><STEAM_0:0:7><CT>\" say \"hi\"") + "\n";
    const QString goodSize = QString::number(good.size()) + " Bytes";
    const QStringList goodSummary{"Name: vanish.log", "Date: 10/18/2007", "Init Time: 16:40:12"};

    struct Row {
      const char* tag;
      const char* name;
      ListedFile file;
      Change beforePick;
      Change beforeOk;
      int previewRows;  // 0: without and with "Preview Data", 1: without only, 2: with only
      QString size;
      QStringList summary, pickBoxes, okBoxes;
      bool valid;
      QStringList players;
    };
    const std::string longLine =
        kHeader + "\n" + At("\"Bob<12><STEAM_0:0:7><CT>\" say \"") + std::string(4 * 1024 * 1024, 'z') + "\"\n";
    const ListedFile::Kind file = ListedFile::Regular;
    // One row for each way the preview is set.
    auto add = [](const Row& r) {
      for (const bool preview : {false, true}) {
        if ((r.previewRows == 1 && preview) || (r.previewRows == 2 && !preview)) continue;
        const QByteArray tag = QByteArray(r.tag) + (preview ? ", preview" : "");
        // Small files: the size in bytes.
        const QString size = r.size.isEmpty() ? QString::number(r.file.bytes.size()) + " Bytes" : r.size;
        QTest::newRow(tag.constData()) << QString::fromLatin1(r.name) << static_cast<int>(r.file.kind)
                                       << QByteArray::fromStdString(r.file.bytes) << static_cast<int>(r.beforePick)
                                       << static_cast<int>(r.beforeOk) << preview << size << r.summary << r.pickBoxes
                                       << r.okBoxes << r.valid << r.players;
      }
    };
    const Change none = Change::None;
    // clang-format off
    add({"empty", "empty.log", {file, ""}, none, none, 0, "0 Bytes", design, cantFind, notLog, false, {}});
    add({"one byte", "one.log", {file, "L"}, none, none, 0, "1 Bytes", design, cantFind, notLog, false, {}});
    // Without line feeds no line can name a player.
    add({"no line feed", "nolf.log", {file, kHeader + " " + At("\"Bob<12><STEAM_0:0:7><CT>\" say \"x\"")}, none, none,
         0, {}, {"Name: nolf.log", "Date: 10/18/2007", "Init Time: 16:40:12"}, {}, {}, true, {}});
    add({"carriage returns only", "cr.log", {file, kHeader + "\r" + At("\"Bob<12><STEAM_0:0:7><CT>\" say \"x\"") + "\r"},
         none, none, 0, {}, {"Name: cr.log", "Date: 10/18/2007", "Init Time: 16:40:12"}, {}, {}, true, {}});
    add({"NUL bytes in front", "nul.log", {file, std::string(3, '\0') + kHeader + "\n"}, none, none, 0, {}, dashes,
         notLog, {}, true, {}});
    add({"NUL bytes only", "zeros.log", {file, std::string(100, '\0')}, none, none, 0, {}, dashes, notLog, notLog,
         false, {}});
    // One byte in front shifts the columns the summary reads; Ok reads date
    // and time next to the phrase.
    add({"an invalid UTF-8 byte in front", "front.log", {file, "\xff" + kHeader + "\n"}, none, none, 0, {},
         {"Name: front.log", "Date:  10/18/200", "Init Time:  16:40:1"}, {}, {}, true, {}});
    add({"invalid UTF-8 in a name", "utf8.log",
         {file, kHeader + "\n" + At("\"B\xffo\xc3<12><STEAM_0:0:7><CT>\" say \"caf\xe9\"") + "\n"}, none, none, 0, {},
         {"Name: utf8.log", "Date: 10/18/2007", "Init Time: 16:40:12"}, {}, {}, true,
         {QString::fromLatin1("B\xffo\xc3")}});
    add({"a line of 4 MB", "long.log", {file, longLine}, none, none, 0, "4 Mb",
         {"Name: long.log", "Date: 10/18/2007", "Init Time: 16:40:12"}, {}, {}, true, {"Bob"}});
    add({"a line of 4 MB without a header", "longx.log", {file, std::string(4 * 1024 * 1024, 'q')}, none, none, 0,
         "4 Mb", dashes, notLog, notLog, false, {}});
    add({"quote never closed", "quote.log",
         {file, kHeader + "\n" + At("\"Bob<12><STEAM_0:0:7><CT>\" say \"never closed\n") + At("\"Ann<4><STEAM_0:1:99")},
         none, none, 0, {}, {"Name: quote.log", "Date: 10/18/2007", "Init Time: 16:40:12"}, {}, {}, true,
         {"Ann", "Bob"}});
    add({"tag never closed", "tag.log",
         {file, kHeader + "\n" + At("\"Bob<12<STEAM_0:0:7<CT\" say \"x\"\n") + At("\"Ann<4")}, none, none, 0, {},
         {"Name: tag.log", "Date: 10/18/2007", "Init Time: 16:40:12"}, {}, {}, true, {"Ann", "Bob"}});
    add({"tokens at the very start and end", "edges.log",
         {file, "\"Bob<12><STEAM_0:0:7><CT>\" say \"first\"\n" + kHeader + "\n" + "\"Eve<5><STEAM_0:1:5><TERRORIST>\""},
         none, none, 0, {}, dashes, notLog, {}, true, {}});
    // Listed, then changed before the pick.
    add({"a directory", "dir.log", {file, good}, Change::MakeDirectory, none, 0, "0 Bytes", design, {}, notLog, false,
         {}});
    add({"a missing file", "missing.log", {file, good}, Change::Remove, none, 0, "0 Bytes", design, {}, notLog, false,
         {}});
    add({"a FIFO", "fifo.log", {ListedFile::Fifo, ""}, none, none, 0, "0 Bytes", design, {}, notLog, false, {}});
    add({"a link to an endless device", "zero.log", {ListedFile::DeviceLink, ""}, none, none, 0, "0 Bytes", design, {},
         notLog, false, {}});
    // Changed between the pick and Ok: Ok finds nothing to read, unless the
    // preview already holds the text.
    add({"vanishes before Ok", "vanish.log", {file, good}, none, Change::Remove, 1, goodSize, goodSummary, {}, notLog,
         false, {}});
    add({"vanishes before Ok", "vanish.log", {file, good}, none, Change::Remove, 2, goodSize, goodSummary, {}, {},
         true, {"Bob"}});
    add({"turns into a FIFO before Ok", "vanish.log", {file, good}, none, Change::MakeFifo, 1, goodSize, goodSummary,
         {}, notLog, false, {}});
    add({"turns into a directory before Ok", "vanish.log", {file, good}, none, Change::MakeDirectory, 1, goodSize,
         goodSummary, {}, notLog, false, {}});
    // clang-format on
  }

  void badFilesThroughTheBrowser() {
    QFETCH(QString, name);
    QFETCH(int, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(int, beforePick);
    QFETCH(int, beforeOk);
    QFETCH(bool, preview);
    QFETCH(QString, size);
    QFETCH(QStringList, summary);
    QFETCH(QStringList, pickBoxes);
    QFETCH(QStringList, okBoxes);
    QFETCH(bool, valid);
    QFETCH(QStringList, players);

    const QString path = Path(name);
    Create(path, {static_cast<ListedFile::Kind>(kind), bytes.toStdString()});
    BoxAnswerer boxes;
    MainWindow w;
    w.show();
    LogBrowser* b = Open(w);
    QVERIFY(b);
    QVERIFY(!w.isEnabled());
    if (preview) QTest::mouseClick(desktop_test::Find<QCheckBox>(b, "previewCheck"), Qt::LeftButton);
    auto* file1 = desktop_test::Find<QListWidget>(b, "filesList");
    const int row = desktop_test::RowOf(file1, name);
    QVERIFY2(row >= 0, "the browser lists the file");
    Apply(static_cast<Change>(beforePick), path);

    desktop_test::ClickRow(file1, row);
    QCOMPARE(boxes.Take(), pickBoxes);
    QCOMPARE(Text(b, "sizeLabel"), "Size: " + size);
    QStringList shownSummary;
    for (const char* label : kSummaryLabels) shownSummary << Text(b, label);
    QCOMPARE(shownSummary, summary);
    QVERIFY(b->isEnabled());
    if (preview) {
      QCOMPARE(Text(b, "charactersLabel"), QStringLiteral("Characters: %1").arg(w.state().Buffer().size()));
      QCOMPARE(w.state().Buffer().size(), static_cast<std::size_t>(QFileInfo(path).isFile() ? bytes.size() : 0));
    } else {
      QVERIFY(w.state().Buffer().empty());
    }

    Apply(static_cast<Change>(beforeOk), path);
    QTest::mouseClick(desktop_test::Find<QPushButton>(b, "okButton"), Qt::LeftButton);
    QCOMPARE(boxes.Take(), okBoxes);
    QVERIFY(w.browser() == nullptr);
    QVERIFY(w.isEnabled());
    QVERIFY(!w.progress().isVisible());
    QCOMPARE(w.state().logValid, valid);
    QCOMPARE(w.state().logValid, valid);
    QCOMPARE(Text(&w, "dateLabel"), valid ? QStringLiteral("Date: 10/18/2007") : QStringLiteral("Date:"));
    QCOMPARE(Text(&w, "timeLabel"), valid ? QStringLiteral("Time: 16:40:12") : QStringLiteral("Time:"));
    QStringList listed;
    for (const std::string& p : quillet::test::Rows(desktop_test::Find<QListView>(&w, "playersList"))) {
      listed << QString::fromStdString(p);
    }
    QCOMPARE(listed, players);

    // The window goes on working: the next opening can be cancelled.
    b = Open(w);
    QVERIFY(b);
    QTest::mouseClick(desktop_test::Find<QPushButton>(b, "cancelButton"), Qt::LeftButton);
    QVERIFY(w.isEnabled());
    QCOMPARE(boxes.Take(), QStringList());
    Apply(Change::Remove, path);
    QDir(path).removeRecursively();
  }

  // Every command of the main window over logs that are odd but valid; each
  // report window is closed again and the main window is enabled after it.
  void everyCommandOnOddLogs_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("hasPlayers");
    for (const OddLog& log : OddLogs()) {
      QTest::newRow(log.name) << QString::fromLatin1(log.name) << QByteArray::fromStdString(log.bytes)
                              << log.hasPlayers;
    }
  }

  void everyCommandOnOddLogs() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, hasPlayers);
    using quillet::test::Click;
    using quillet::test::PressClose;
    using quillet::test::Shown;
    desktop_test::WriteFile(Path(name), bytes.toStdString());
    BoxAnswerer boxes;
    MainWindow w;
    quillet::app::AttachReportWindows(w);
    w.show();
    OpenThroughBrowser(w, name);
    if (QTest::currentTestFailed()) return;
    boxes.Take();  // a header further on is told at the pick
    QVERIFY(w.state().logValid);
    QCOMPARE(w.state().Buffer().size(), static_cast<std::size_t>(bytes.size()));
    auto* list1 = desktop_test::Find<QListView>(&w, "resultsList");
    auto* list2 = desktop_test::Find<QListView>(&w, "playersList");
    QCOMPARE(list2->model()->rowCount() > 0, hasPlayers);

    // A report window: shown by its command, closed by its "Close".
    auto closeReport = [&](const char* form) {
      QPointer<QWidget> window = Shown(form);
      QVERIFY2(window, form);
      QVERIFY(window->isEnabled());
      QVERIFY(!w.isEnabled());
      PressClose(window);
      QVERIFY(window.isNull());
      QVERIFY(w.isEnabled());
    };

    // The detail of each line of a list, when the line has one: the message
    // is shown whole, and "Close" gives the list's window back.
    auto eachDetail = [&](QListView* list, QWidget* owner) {
      for (int row = 0; row < list->model()->rowCount(); ++row) {
        quillet::test::DoubleClickRow(list, row);
        QPointer<QWidget> detail = Shown("lineDetailWindow");
        if (detail) {
          QVERIFY(!owner->isEnabled());
          const QString message = quillet::test::Child<QPlainTextEdit>(detail, "messageText")->toPlainText();
          QVERIFY(list->model()->index(row, 0).data().toString().endsWith(message));
          PressClose(detail);
          QVERIFY(detail.isNull());
        }
        QVERIFY(owner->isEnabled());
      }
    };

    list2->selectAll();
    Click(&w, "decodeChatButton");
    QVERIFY(w.isEnabled());
    QVERIFY(!w.progress().isVisible());
    QCOMPARE(list1->model()->rowCount(), static_cast<int>(w.state().results.size()));
    QCOMPARE(!w.state().results.empty(), hasPlayers);  // each listed player says something
    eachDetail(list1, &w);

    Click(&w, "amxChatButton");
    if (QWidget* amx = Shown("amxChatWindow")) eachDetail(quillet::test::Child<QListView>(amx, "linesList"), amx);
    closeReport("amxChatWindow");
    Click(&w, "serverVarsButton");
    closeReport("serverVarsWindow");
    Click(&w, "scoresTableButton");
    closeReport("scoresWindow");
    // Player info may add renamed players to the list: walk it as it grows.
    for (int row = 0; row < list2->model()->rowCount() && row < 8; ++row) {
      quillet::test::DoubleClickRow(list2, row);
      closeReport("playerInfoWindow");
    }
    QCOMPARE(boxes.Take(), QStringList());
    QVERIFY(w.isEnabled());
  }

  // Save to a place that cannot be written: the program's box says which file
  // and why; the result list, the file beside it and any older file stay.
  void saveToAPlaceThatCannotBeWritten_data() {
    QTest::addColumn<QString>("target");  // relative to the scratch folder
    QTest::addColumn<QString>("reason");
    QTest::newRow("under a regular file") << "plain.txt/out.log"
                                          << "Not a directory";
    QTest::newRow("under a FIFO") << "pipe/out.log"
                                  << "Not a directory";
    QTest::newRow("an existing folder") << "folder"
                                        << "Is a directory";
    QTest::newRow("a folder that is not there") << "nowhere/out.log"
                                                << "No such file or directory";
    QTest::newRow("a name too long") << QString(300, QLatin1Char('n')) + ".log"
                                     << "File name too long";
  }

  void saveToAPlaceThatCannotBeWritten() {
    QFETCH(QString, target);
    QFETCH(QString, reason);
    const std::string log = kHeader + "\n" + At("\"Bob<12><STEAM_0:0:7><CT>\" say \"hello\"") + "\n" +
                            At("\"Ann<4><STEAM_0:1:99><CT>\" say \"there\"") + "\n";
    desktop_test::WriteFile(Path("save.log"), log);
    desktop_test::WriteFile(Path("plain.txt"), "a file, not a folder\n");
    desktop_test::WriteFile(Path("kept.log"), "an earlier save\r\n");
    QDir(dir_.path()).mkpath(QStringLiteral("folder"));
    if (!QFileInfo::exists(Path("pipe"))) QCOMPARE(::mkfifo(QFile::encodeName(Path("pipe")).constData(), 0600), 0);

    BoxAnswerer boxes;
    MainWindow w;
    w.show();
    OpenThroughBrowser(w, QStringLiteral("save.log"));
    if (QTest::currentTestFailed()) return;
    desktop_test::Find<QListView>(&w, "playersList")->selectAll();
    QTest::mouseClick(desktop_test::Find<QPushButton>(&w, "decodeChatButton"), Qt::LeftButton);
    const std::vector<std::string> results = w.state().results;
    QCOMPARE(results.size(), std::size_t{2});
    auto* list1 = desktop_test::Find<QListView>(&w, "resultsList");
    const QStringList rows = desktop_test::Rows(list1);
    QCOMPARE(boxes.Take(), QStringList());

    const QString path = Path(target);
    const QStringList before = Entries();
    w.setSavePathPrompt([&] { return path; });
    QTest::mouseClick(desktop_test::Find<QPushButton>(&w, "saveButton"), Qt::LeftButton);
    const QStringList shown = boxes.Take();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().startsWith(QStringLiteral("Quillet|")), qPrintable(shown.first()));
    QVERIFY2(shown.first().contains(QDir::toNativeSeparators(path)), qPrintable(shown.first()));
    QVERIFY2(shown.first().contains(reason), qPrintable(shown.first()));

    QCOMPARE(w.state().results, results);
    QCOMPARE(desktop_test::Rows(list1), rows);
    QVERIFY(w.isEnabled());
    QCOMPARE(desktop_test::ReadFile(Path("plain.txt")), QByteArray("a file, not a folder\n"));
    QCOMPARE(desktop_test::ReadFile(Path("kept.log")), QByteArray("an earlier save\r\n"));
    QCOMPARE(desktop_test::ReadFile(Path("save.log")), QByteArray::fromStdString(log));
    QVERIFY(QFileInfo(Path("folder")).isDir());
    QCOMPARE(QDir(Path("folder")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    QCOMPARE(Entries(), before);  // nothing left behind

    // The same list then saves where it can.
    const QString good = Path(QStringLiteral("good.log"));
    w.setSavePathPrompt([&] { return good; });
    QTest::mouseClick(desktop_test::Find<QPushButton>(&w, "saveButton"), Qt::LeftButton);
    QCOMPARE(boxes.Take(), QStringList());
    QByteArray expected;
    for (const std::string& line : results) expected += QByteArray::fromStdString(line) + "\r\n";
    QCOMPARE(desktop_test::ReadFile(good), expected);
  }

  // Save over an existing file, answering yes to the question: the new lines
  // replace the file whole, while a reader of the old file still reads all of
  // it (the file is swapped, not rewritten in place); no temporary is left.
  void saveReplacesAnExistingFileWhole() {
    const std::string log = kHeader + "\n" + At("\"Bob<12><STEAM_0:0:7><CT>\" say \"hello\"") + "\n";
    desktop_test::WriteFile(Path("replace.log"), log);
    const QString target = Path(QStringLiteral("older.log"));
    const QByteArray older = QByteArray("an older save that is longer than the new one\r\n").repeated(50);
    desktop_test::WriteFile(target, older.toStdString());

    BoxAnswerer boxes;
    MainWindow w;
    w.show();
    OpenThroughBrowser(w, QStringLiteral("replace.log"));
    if (QTest::currentTestFailed()) return;
    desktop_test::Find<QListView>(&w, "playersList")->selectAll();
    QTest::mouseClick(desktop_test::Find<QPushButton>(&w, "decodeChatButton"), Qt::LeftButton);
    QCOMPARE(w.state().results, std::vector<std::string>{"(CT) Bob say: hello"});

    const QStringList before = Entries();
    QFile reader(target);
    QVERIFY(reader.open(QIODevice::ReadOnly));
    QCOMPARE(reader.read(10), older.left(10));

    w.setSavePathPrompt(nullptr);
    bool asked = false;
    QTimer::singleShot(0, this, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog);
      QTimer::singleShot(0, this, [&] {
        auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(question);
        asked = true;
        QTest::mouseClick(question->button(QMessageBox::Yes), Qt::LeftButton);
      });
      auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      QVERIFY(name);
      name->setText(target);
      QTest::keyClick(name, Qt::Key_Return);
    });
    QTest::mouseClick(desktop_test::Find<QPushButton>(&w, "saveButton"), Qt::LeftButton);
    QVERIFY(asked);
    QCOMPARE(boxes.Take(), QStringList());
    QCOMPARE(desktop_test::ReadFile(target), QByteArray("(CT) Bob say: hello\r\n"));
    QCOMPARE(reader.readAll(), older.mid(10));
    QCOMPARE(Entries(), before);
    QCOMPARE(w.state().results, std::vector<std::string>{"(CT) Bob say: hello"});
  }
};

QTEST_MAIN(RobustnessGuiTest)
#include "robustness_gui_test.moc"
