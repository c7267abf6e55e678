// The log browser against its real controls: the lists, a pick with its size
// and summary, the preview, the word search, and Ok after a preview.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "app/log_browser.h"
#include "app/main_window.h"
#include "app/progress_dialog.h"
#include "desktop_test_util.h"

using namespace desktop_test;
using quillet::app::LogBrowser;
using quillet::app::MainWindow;
using quillet::app::ProgressDialog;

namespace {

// The text of the label with that object name under root.
QString Text(QObject* root, const char* label) { return Find<QLabel>(root, label)->text(); }

// The row texts of a list widget, top to bottom.
QStringList Items(QListWidget* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
  return out;
}

// A log for the preview: two says, a team say, a tsay and a psay of an admin,
// a console line, an attack and a spectator.
std::string PreviewLogText() {
  // The text stays under 1024 bytes, as the size check needs. Its say lines are Lobo's two, the
  // Console's and Eve's, four in all. It names five players: Admin, Console, Eve, Lobo and Zed.
  return "L 10/18/2007 - 16:40:12: Log file started (file \"logs/L1018001.log\") (game \"cstrike\")\n" +
         Line("\"Lobo<3><STEAM_0:1:1234><CT>\" say \"nice shot\"") +
         Line("\"Lobo<3><STEAM_0:1:1234><CT>\" say \"again\"") +
         Line("\"Zed<5><STEAM_0:1:77><TERRORIST>\" say_team \"rush\"") +
         Line("\"Admin<1><STEAM_0:0:5678><>\" triggered \"amx_tsay\" (text \"hello\")") +
         Line(
             "\"Admin<1><STEAM_0:0:5678><>\" triggered \"amx_psay\" (target \"Zed<5><STEAM_0:1:77><TERRORIST>\") (text "
             "\"hi\")") +
         Line("\"Console<0><><>\" say \"from the console\"") +
         Line("\"Zed<5><STEAM_0:1:77><TERRORIST>\" attacked \"Lobo<3><STEAM_0:1:1234><CT>\" with \"ak47\"") +
         Line("\"Eve<6><STEAM_0:1:8><SPECTATOR>\" say \"watching\"");
}

}  // namespace

// Each private slot is a test, and QtTest calls init before each one, so every test sees the same
// files. Each test builds its own MainWindow and opens the browser from it.
class DesktopBrowserTest : public QObject {
  Q_OBJECT

 private:
  // One scratch folder for the whole run; init rewrites its files before every test.
  QTemporaryDir dir_;

  // Opens the browser from a main window in the scratch folder.
  LogBrowser* Open(MainWindow& w) { return OpenBrowser(w, dir_.path()); }

  // Clicks the row of filesList with that text. A missing name fails the check, with the name as
  // its message.
  void PickFile(LogBrowser* b, const QString& name) {
    auto* file1 = Find<QListWidget>(b, "filesList");
    const int row = RowOf(file1, name);
    QVERIFY2(row >= 0, qPrintable(name));
    ClickRow(file1, row);
  }

 private slots:
  void initTestCase() { QVERIFY(dir_.isValid()); }

  // Every test starts from the same files.
  void init() {
    // game.log and .hidden.log carry a full header, and notes.log has "Log file started" only
    // after its 42nd character. short.log stops at 28 bytes and kilo.log is exactly 1024 bytes.
    // readme.txt lacks the .log ending, and sub is an empty folder.
    WriteFile(dir_.filePath("game.log"), PreviewLogText());
    WriteFile(dir_.filePath(".hidden.log"), PreviewLogText());
    WriteFile(dir_.filePath("notes.log"), "no header in the first forty-two characters, Log file started\n");
    WriteFile(dir_.filePath("short.log"), "L 10/18/2007 - 16:40:12: Log");
    WriteFile(dir_.filePath("kilo.log"), std::string(1024, 'x'));
    WriteFile(dir_.filePath("readme.txt"), "not a log");
    QVERIFY(QDir(dir_.path()).mkpath("sub"));
  }

  void layoutAndLists() {
    Messages shown;
    MainWindow w;
    LogBrowser* b = Open(w);
    QVERIFY(b);
    QCOMPARE(b->objectName(), QStringLiteral("logBrowser"));
    QCOMPARE(b->size(), QSize(729, 611));  // the logs and time window frames beside the files
    QVERIFY(b->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(Text(b, "headingLabel"), QStringLiteral("<   CS LOGS  >"));
    QCOMPARE(Find<QWidget>(b, "foldersList")->geometry(), QRect(9, 34, 257, 321));
    QCOMPARE(Find<QWidget>(b, "filesList")->geometry(), QRect(274, 36, 246, 318));
    QCOMPARE(Find<QWidget>(b, "drivesBox")->geometry(), QRect(9, 361, 220, 21));
    QCOMPARE(Find<QWidget>(b, "okButton")->geometry(), QRect(439, 582, 80, 20));
    QCOMPARE(Find<QPushButton>(b, "okButton")->text(), QStringLiteral("Ok"));
    QCOMPARE(Find<QPushButton>(b, "cancelButton")->text(), QStringLiteral("Cancel"));
    QCOMPARE(Find<QCheckBox>(b, "previewCheck")->text(), QStringLiteral("Preview Data"));
    QVERIFY(!Find<QCheckBox>(b, "previewCheck")->isChecked());
    QCOMPARE(Find<QGroupBox>(b, "chatFrame")->title(), QStringLiteral("Chat: "));
    QCOMPARE(Find<QGroupBox>(b, "entitiesFrame")->title(), QStringLiteral("Entities: "));
    QCOMPARE(Find<QGroupBox>(b, "adminCommandsFrame")->title(), QStringLiteral("Admin Commands: "));
    QCOMPARE(Find<QGroupBox>(b, "contentFrame")->title(), QStringLiteral("Content:"));
    QCOMPARE(Text(b, "sizeLabel"), QStringLiteral("Size:"));
    QCOMPARE(Text(b, "charactersLabel"), QStringLiteral("Characters:"));
    // Before any pick the name row shows its default caption, while Date and Init Time are bare.
    QCOMPARE(Text(b, "logNameLabel"), QStringLiteral("Name: log00034782.log"));
    QCOMPARE(Text(b, "logDateLabel"), QStringLiteral("Date:"));
    QCOMPARE(Text(b, "logStartLabel"), QStringLiteral("Init Time:"));
    QCOMPARE(Text(b, "rconMessageCountLabel"), QStringLiteral("Server Rcon Msg:"));
    QCOMPARE(Text(b, "rconUsersFoundLabel"), QStringLiteral("Rcon Users:"));
    QCOMPARE(Text(b, "wordAnswerLabel"), QStringLiteral("Word Exists?:"));
    auto* combo = Find<QComboBox>(b, "searchModeBox");
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->itemText(0), QStringLiteral("Chat"));
    QCOMPARE(combo->itemText(1), QStringLiteral("Player"));
    // No search mode is chosen when the browser opens; ticking Preview later sets it to Chat.
    QCOMPARE(combo->currentIndex(), -1);

    // The folder of the program, its "*.log" files (hidden ones too) and the
    // drive it lies on.
    QCOMPARE(b->directory(), QDir(dir_.path()).absolutePath());
    // The files are sorted by name with the dot file first, readme.txt is left out, and the folder
    // sub is not among the files.
    QCOMPARE(Items(Find<QListWidget>(b, "filesList")),
             (QStringList{".hidden.log", "game.log", "kilo.log", "notes.log", "short.log"}));
    QVERIFY(RowOf(Find<QListWidget>(b, "foldersList"), "sub") >= 0);
    auto* drive = Find<QComboBox>(b, "drivesBox");
    // The drives box holds the root in native separators, and the drive shown is a prefix of the
    // scratch path.
    QVERIFY(drive->findText(QDir::toNativeSeparators(QDir::rootPath())) >= 0);
    QVERIFY(dir_.path().startsWith(QDir::fromNativeSeparators(drive->currentText())));

    // Opening a sub-folder lists its files; a folder that has gone is refused.
    DoubleClickRow(Find<QListWidget>(b, "foldersList"), RowOf(Find<QListWidget>(b, "foldersList"), "sub"));
    QCOMPARE(b->directory(), QDir(dir_.filePath("sub")).absolutePath());
    QCOMPARE(Find<QListWidget>(b, "filesList")->count(), 0);
    // OpenDirectory returns false for a folder that does not exist and leaves the browser in sub.
    QVERIFY(!b->OpenDirectory(dir_.filePath("gone")));
    QCOMPARE(b->directory(), QDir(dir_.filePath("sub")).absolutePath());
    QTest::mouseClick(Find<QPushButton>(b, "cancelButton"), Qt::LeftButton);
  }

  // One row per picked file: the text of the size row, the three summary rows, and the messages
  // the pick shows.
  void pickShowsSizeAndSummary_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QStringList>("summary");
    QTest::addColumn<QStringList>("messages");
    const QString bytes = QString::number(PreviewLogText().size()) + " Bytes";
    // The log must stay below 1024 bytes so its size shows in Bytes; kilo.log, at exactly 1024,
    // already shows as 1 Kb.
    QVERIFY(PreviewLogText().size() < 1024);
    QTest::newRow("a log") << "game.log" << bytes
                           << QStringList{"Name: game.log", "Date: 10/18/2007", "Init Time: 16:40:12"} << QStringList{};
    QTest::newRow("hidden log") << ".hidden.log" << bytes
                                << QStringList{"Name: .hidden.log", "Date: 10/18/2007", "Init Time: 16:40:12"}
                                << QStringList{};
    // notes.log fails the header check: the summary turns to dashes and "Not a Cs Log !" is shown.
    QTest::newRow("no header in front") << "notes.log"
                                        << "62 Bytes" << QStringList{"Name: -", "Date: -", "Init Time: -"}
                                        << QStringList{"Not a Cs Log !"};
    // A file shorter than 42 characters gets a different message and leaves the summary captions
    // as they were on opening.
    QTest::newRow("shorter than 42") << "short.log"
                                     << "28 Bytes" << QStringList{"Name: log00034782.log", "Date:", "Init Time:"}
                                     << QStringList{"ERROR: Cant Find Log"};
    QTest::newRow("1024 bytes") << "kilo.log"
                                << "1 Kb" << QStringList{"Name: -", "Date: -", "Init Time: -"}
                                << QStringList{"Not a Cs Log !"};
  }

  void pickShowsSizeAndSummary() {
    QFETCH(QString, file);
    QFETCH(QString, size);
    QFETCH(QStringList, summary);
    QFETCH(QStringList, messages);
    Messages shown;
    MainWindow w;
    LogBrowser* b = Open(w);
    // The buffer is filled first, so the check after the pick shows that picking empties it.
    w.state().BufferToFill() = "left from before";
    PickFile(b, file);
    QVERIFY(w.state().Buffer().empty());  // a pick empties the buffer
    QCOMPARE(Text(b, "sizeLabel"), "Size: " + size);
    QCOMPARE((QStringList{Text(b, "logNameLabel"), Text(b, "logDateLabel"), Text(b, "logStartLabel")}), summary);
    QCOMPARE(shown.Take(), messages);
    // chosenPath is the absolute path in native separators, for the hidden file too.
    QCOMPARE(b->chosenPath(), QDir::toNativeSeparators(QDir(dir_.path()).absoluteFilePath(file)));
    QTest::mouseClick(Find<QPushButton>(b, "cancelButton"), Qt::LeftButton);
  }

  void previewAndWordSearch() {
    Messages shown;
    MainWindow w;
    LogBrowser* b = Open(w);
    auto* word = Find<QLineEdit>(b, "searchWordEdit");
    auto* combo = Find<QComboBox>(b, "searchModeBox");

    // No preview yet: the buffer is empty and the answer is NO.
    PickFile(b, "game.log");
    word->setText("shot");
    QTest::keyClick(word, Qt::Key_Return);
    QCOMPARE(Text(b, "wordAnswerLabel"), QStringLiteral("Word Exists?: NO"));

    // Ticking Preview reads the picked file into the buffer, fills the counts and sets the mode
    // box to Chat.
    QTest::mouseClick(Find<QCheckBox>(b, "previewCheck"), Qt::LeftButton);
    QCOMPARE(combo->currentText(), QStringLiteral("Chat"));
    QCOMPARE(Text(b, "charactersLabel"), QStringLiteral("Characters: %1").arg(PreviewLogText().size()));
    // say counts Lobo's two lines, the Console line and Eve's. say_team, the amx_tsay and the
    // amx_psay count one each. The log holds no csay or amx_chat line.
    const QStringList chat{"say: 4",  "say_team: 1", "Tsay: 1",           "Csay: 0",
                           "Psay: 1", "Amx_Chat: 0", "Server Rcon Msg: 1"};
    const char* const chatLabels[7] = {"sayCountLabel",  "sayTeamCountLabel", "tsayCountLabel",       "csayCountLabel",
                                       "psayCountLabel", "amxChatCountLabel", "rconMessageCountLabel"};
    for (int i = 0; i < 7; ++i) QCOMPARE(Text(b, chatLabels[i]), chat[i]);
    const QStringList entities{"Players: YES", "Spectators: YES", "Admins: YES", "Rcon Users: YES"};
    const char* const entityLabels[4] = {"playersFoundLabel", "spectatorsFoundLabel", "adminsFoundLabel",
                                         "rconUsersFoundLabel"};
    for (int i = 0; i < 4; ++i) QCOMPARE(Text(b, entityLabels[i]), entities[i]);
    QCOMPARE(Text(b, "wordAnswerLabel"), QStringLiteral("Word Exists?: YES"));  // step 13 searched "shot"
    QVERIFY(b->isEnabled());
    QVERIFY(!w.progress().isVisible());
    QCOMPARE(w.state().Buffer(), PreviewLogText());

    // The word search over the previewed text, in both modes.
    struct Case {
      int mode;
      const char* word;
      const char* answer;
    };
    const Case cases[] = {
        {0, "HELLO", "Word Exists?: YES"},                                    // in an amx_tsay message, any case
        {0, "Lobo", "Word Exists?: NO"},                                      // only in names
        {1, "Lobo", "Word Exists?: YES"},  {1, "Admin", "Word Exists?: NO"},  // a token without a team
        {1, "zzz", "Word Exists?: NO"},
    };
    for (const Case& c : cases) {
      word->setText(QString::fromLatin1(c.word));
      {
        // The blocker moves the box to the other mode without emitting a signal. The key press
        // below is then a real change, and its search runs.
        const QSignalBlocker quiet(combo);
        combo->setCurrentIndex(1 - c.mode);
      }
      // Choosing the mode (here with the arrow keys) starts the search.
      QTest::keyClick(combo, c.mode == 0 ? Qt::Key_Up : Qt::Key_Down);
      QCOMPARE(combo->currentIndex(), c.mode);
      QCOMPARE(Text(b, "wordAnswerLabel"), QString::fromLatin1(c.answer));
      // Return in the word box runs the search again with the same mode and must give the same
      // answer.
      QTest::keyClick(word, Qt::Key_Return);
      QCOMPARE(Text(b, "wordAnswerLabel"), QString::fromLatin1(c.answer));
    }
    QCOMPARE(w.progress().caption(), QString());  // closed after its own search

    // Unticking restores the captions and keeps the text in the buffer.
    word->clear();
    QTest::mouseClick(Find<QCheckBox>(b, "previewCheck"), Qt::LeftButton);
    QCOMPARE(Text(b, "charactersLabel"), QStringLiteral("Characters: "));
    QCOMPARE(Text(b, "sayCountLabel"), QStringLiteral("say:"));
    QCOMPARE(Text(b, "playersFoundLabel"), QStringLiteral("Players:"));
    // The admin commands list that the preview filled is emptied.
    QCOMPARE(Find<QListWidget>(b, "adminCommandsList")->count(), 0);
    QCOMPARE(w.state().Buffer(), PreviewLogText());

    // Ok goes on with the previewed text: the file is not read again.
    WriteFile(dir_.filePath("game.log"), "changed on disk, no header\n");
    QTest::mouseClick(Find<QPushButton>(b, "okButton"), Qt::LeftButton);
    // The load took the buffer, not the rewritten file. logValid is set, and the five names of the
    // previewed text fill the players list in sorted order.
    QVERIFY(w.state().logValid);
    QCOMPARE(Rows(Find<QListView>(&w, "playersList")), (QStringList{"Admin", "Console", "Eve", "Lobo", "Zed"}));
  }

  void previewAdminCommandsAndCancel() {
    Messages shown;
    MainWindow w;
    LogBrowser* b = Open(w);
    PickFile(b, "game.log");
    ProgressDialog& progress = w.progress();
    QStringList captions;
    // The hook sees each show of the progress dialog. On the fifth show it clicks the dialog's
    // Cancel, which stops the preview after that step.
    progress.setShowHook([&](ProgressDialog& p) {
      captions << p.caption();
      if (captions.size() == 5) QTest::mouseClick(p.findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
    });
    QTest::mouseClick(Find<QCheckBox>(b, "previewCheck"), Qt::LeftButton);
    // The hook is removed so later shows of this window's dialog are not cancelled.
    progress.setShowHook(nullptr);
    // Step 5 ran; the later steps kept their captions.
    QCOMPARE(captions.size(), 5);
    // The captions count through 13 preview steps, and the fifth was the last one shown.
    QCOMPARE(captions.last(), QStringLiteral("Previewing 5/13"));
    // Psay carries a count, so its step came by step 5 at the latest. Amx_Chat and Admins keep
    // their bare captions.
    QCOMPARE(Text(b, "psayCountLabel"), QStringLiteral("Psay: 1"));
    QCOMPARE(Text(b, "amxChatCountLabel"), QStringLiteral("Amx_Chat:"));
    QCOMPARE(Text(b, "adminsFoundLabel"), QStringLiteral("Admins:"));
    // After the cancel the browser takes input again and the dialog is hidden.
    QVERIFY(b->isEnabled());
    QVERIFY(!progress.isVisible());
    QTest::mouseClick(Find<QPushButton>(b, "cancelButton"), Qt::LeftButton);
    QVERIFY(w.state().Buffer().empty());  // Cancel after a preview empties the buffer
  }

  void okWithoutPickUsesTheEarlierPick() {
    Messages shown;
    MainWindow w;
    // No pick at all in the run: nothing is loaded and the header check says so.
    LogBrowser* b = Open(w);
    // Ok with nothing picked in the run shows "Not a Cs Log !" and loads nothing.
    QTest::mouseClick(Find<QPushButton>(b, "okButton"), Qt::LeftButton);
    QCOMPARE(shown.Take(), QStringList{"Not a Cs Log !"});
    QVERIFY(!w.state().logValid);

    b = Open(w);
    PickFile(b, "game.log");
    // Cancel closes this opening, but the pick is kept for the next one.
    QTest::mouseClick(Find<QPushButton>(b, "cancelButton"), Qt::LeftButton);
    b = Open(w);  // a new opening: Ok loads the path picked before
    QTest::mouseClick(Find<QPushButton>(b, "okButton"), Qt::LeftButton);
    QCOMPARE(shown.Take(), QStringList());
    QVERIFY(w.state().logValid);
    // The load went through with no message, and the five names of game.log are counted.
    QCOMPARE(Text(&w, "playersCountLabel"), QStringLiteral("Players: 5"));
  }
};

// QTEST_MAIN builds the application and runs the private slots in order. The moc include supplies
// the meta-object code that Q_OBJECT needs.
QTEST_MAIN(DesktopBrowserTest)
#include "desktop_browser_test.moc"
