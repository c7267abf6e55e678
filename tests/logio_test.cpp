// Reading a log whole, saving a list of lines, and the header check.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "logio/file_io.h"
#include "logio/header.h"
#include "reports/player_finder.h"
#include "test_util.h"

namespace quillet {
namespace {

namespace fs = std::filesystem;
using test::Line;
using test::Log;
using test::ReadFile;
using test::TempPath;
using test::WriteTempFile;

// ---- LoadTextFile ---------------------------------------------------------

TEST(LoadTextFile, ReadsTheFileBytesUnchanged) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"empty.log", ""},
      {"lf.log", "L one\nL two\n"},
      {"crlf.log", "L one\r\nL two\r\n"},
      {"no-final-eol.log", "L one\nL two"},
      {"binary.log", std::string("a\0b\xFF\xC9\r\r\n\x1A z", 11)},
      {".hidden.log", "hidden but found\n"},
  };
  for (const Case& c : cases) {
    const std::string path = WriteTempFile(std::string("load/") + c.name, c.bytes);
    std::string target = "previous text";
    EXPECT_TRUE(LoadTextFile(target, path, false)) << c.name;
    EXPECT_EQ(target, c.bytes) << c.name;
    EXPECT_EQ(FileSizeOf(path), static_cast<long long>(c.bytes.size()));

    std::string appended = "before|";
    EXPECT_TRUE(LoadTextFile(appended, path, true)) << c.name;
    EXPECT_EQ(appended, "before|" + c.bytes) << c.name;
  }
}

TEST(LoadTextFile, ReadsAFileLargerThanOneReadChunk) {
  std::string big;
  for (int i = 0; big.size() < 3u * 1024 * 1024 + 17; ++i)
    big += Line("\"P<" + std::to_string(i) + "><BOT><CT>\" say \"x\"") + "\n";
  const std::string path = WriteTempFile("load/big.log", big);
  std::string target;
  ASSERT_TRUE(LoadTextFile(target, path, false));
  EXPECT_EQ(target, big);
}

// A big file is read in parts by threads side by side, each thread taking the
// next part; each part must land at its own offset, whatever the size is
// against the parts and the page size.
TEST(LoadTextFile, ReadsEveryPartInItsPlace) {
  struct Case {
    std::size_t size;
    std::size_t partBytes;
    unsigned maxThreads;
  };
  const Case cases[] = {
      {4096 * 8, 4096, 4},                // 8 parts for 4 threads, ending on page boundaries
      {4096 * 8 + 1, 4096, 4},            // one byte more for the last part
      {4096 * 7 - 3, 4096, 3},            // the last part takes what is left after 5 whole ones
      {50'000, 4096, 16},                 // more threads than processors
      {4095, 4096, 4},                    // smaller than one part: one read
      {100'000, 1, 5},                    // a part size below a page counts as a page
      {3 * 1024 * 1024 + 5, 1 << 20, 0},  // a thread per processor
      {1'300'007, 1 << 20, 1},            // one part read in several steps, the last one short
  };
  for (const Case& c : cases) {
    // Every 8 bytes carry their own offset, so a part read to the wrong place shows.
    std::string bytes;
    bytes.reserve(c.size + 8);
    for (std::size_t at = 0; bytes.size() < c.size; at += 8) {
      char cell[9];
      std::snprintf(cell, sizeof cell, "%07zx\n", at % 0x10000000);
      bytes += cell;
    }
    bytes.resize(c.size);
    const std::string path = WriteTempFile("load/parts.log", bytes);
    std::string target = "old";
    ASSERT_TRUE(ReadWholeFile(path, target, false, ReadOptions{c.partBytes, c.maxThreads, {}}).ok) << c.size;
    EXPECT_TRUE(target == bytes) << c.size << " bytes in parts of " << c.partBytes;
    std::string appended = "before|";
    ASSERT_TRUE(ReadWholeFile(path, appended, true, ReadOptions{c.partBytes, c.maxThreads, {}}).ok);
    EXPECT_TRUE(appended == "before|" + bytes) << c.size;
  }
}

// A log's buffer given back: the string is left empty and can be used again,
// a big one (freed on every processor) as a small one.
TEST(LoadTextFile, ABufferGivenBackIsEmptyAndCanBeUsedAgain) {
  for (const std::size_t size : {std::size_t{0}, std::size_t{1000}, (std::size_t{33} << 20) + 5}) {
    std::string buffer(size, 'x');
    ReleaseSideBySide(buffer);
    EXPECT_TRUE(buffer.empty()) << size;
    EXPECT_LT(buffer.capacity(), 64u) << size;
    buffer.assign(size, 'y');
    EXPECT_EQ(buffer.find_first_not_of('y'), std::string::npos) << size;
  }
}

// The size the file system gives is only a hint: a file that says it is empty
// but has bytes (a growing log seen a moment too early, a /proc file) is read
// to its end.
TEST(LoadTextFile, ReadsPastTheSizeTheFileSystemGives) {
  ASSERT_EQ(FileSizeOf("/proc/self/status"), 0);
  std::string target;
  ASSERT_TRUE(LoadTextFile(target, "/proc/self/status", false));
  EXPECT_NE(target.find("Name:"), std::string::npos);
}

TEST(LoadTextFile, LeavesTheTargetAsItWasWhenThereIsNoRegularFile) {
  const std::string folder = TempPath("load/a-folder");
  fs::create_directories(folder);
  const std::string fifo = TempPath("load/a-fifo.log");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);  // nobody writes to it: opening it to read would block

  const std::string paths[] = {TempPath("load/missing.log"), folder, fifo, "", "/dev/null"};
  for (const std::string& path : paths) {
    std::string target = "kept";
    EXPECT_FALSE(LoadTextFile(target, path, false)) << path;
    EXPECT_EQ(target, "kept") << path;
    EXPECT_FALSE(LoadTextFile(target, path, true)) << path;
    EXPECT_EQ(target, "kept") << path;
    const FileResult r = ReadWholeFile(path, target);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty()) << "a reason for " << path;
    EXPECT_EQ(FileSizeOf(path), -1) << path;
    EXPECT_FALSE(IsRegularFile(path)) << path;
  }
  std::string unused;
  EXPECT_EQ(ReadWholeFile(TempPath("load/missing.log"), unused).error, "No such file or directory");
}

// ---- ScanWholeFile --------------------------------------------------------

// A log read through its scans and not kept: after the first steps of a part,
// a step takes over the pages of bytes the scans are done with. The scans
// find what they find over the whole buffer, wherever the parts fall, and the
// head is the file's first bytes. Names come in all through the log; a log
// whose first part holds no name keeps its later parts for the finder, which
// may read them again whole.
TEST(ScanWholeFile, TheScansFindWhatTheWholeBufferHolds) {
  struct Case {
    bool namelessStart;
    bool latinTail;
    ReadOptions read;
    std::size_t megabytes = 9;
  };
  const Case cases[] = {
      {false, false, {std::size_t{2} << 20, 2, {}}},      {true, true, {std::size_t{2} << 20, 2, {}}},
      {false, true, {std::size_t{1} << 20, 3, {}}},       {true, false, {std::size_t{8} << 20, 0, {}}},
      {false, false, {std::size_t{17} << 20, 2, {}}, 36},  // parts big enough to move pages in batches
  };
  for (const Case& c : cases) {
    std::string log = Log({});
    if (c.namelessStart) {
      while (log.size() < (std::size_t{5} << 19)) log += Line("World triggered \"Round_Start\"") + "\n";
    }
    for (int i = 0; log.size() < (c.megabytes << 20); ++i) {
      log += Line("\"P" + std::to_string(i / 40) + "<" + std::to_string(i % 90) + "><STEAM_0:1:" + std::to_string(i) +
                  "><CT>\" say \"gg\"") +
             "\n";
    }
    if (c.latinTail) log += Line("\"Jos\xE9<3><STEAM_0:1:7><TERRORIST>\" say \"x\"") + "\n";
    const std::string path = WriteTempFile("scan/log.log", log);

    PlayerList whole;
    FindPlayers(LogView(log), whole);
    std::vector<Pos> says;
    const NoCaseNeedle say("say");
    for (Pos p = LogView(log).FindNoCase(say, 1); p != 0; p = LogView(log).FindNoCase(say, p + 1)) says.push_back(p);

    PlayerFinderScan finder;
    PhraseScan sayScan("say");
    // The lines of a tenth of the players.
    PhraseLinesScan lines("7><STEAM");
    ReadOptions options = c.read;
    options.scans = {&finder, &sayScan, &lines};
    std::string head = "old";
    const FileResult r = ScanWholeFile(path, options, 65536, head);
    const std::string what =
        std::to_string(c.read.partBytes) + " bytes a part, nameless start " + std::to_string(c.namelessStart);
    ASSERT_TRUE(r.ok) << what;
    ASSERT_TRUE(r.scanned) << what;
    EXPECT_TRUE(head == log.substr(0, 65536)) << what;
    EXPECT_EQ(finder.TakePlayers().items(), whole.items()) << what;
    const std::optional<KnownHits> hits = sayScan.TakeHits();
    ASSERT_TRUE(hits.has_value()) << what;
    EXPECT_TRUE(hits->at == says) << what;
    std::optional<std::vector<CopiedLines>> copies = lines.TakeLines();
    ASSERT_TRUE(copies.has_value()) << what;
    std::string copied;
    for (const CopiedLines& stretch : *copies) copied += stretch.text;
    EXPECT_TRUE(copied == test::LinesHolding(log, "7><STEAM")) << what;
  }
}

// What the whole read refuses, the read through the scans refuses too, with
// the same reason; an empty file is read, with an empty head.
TEST(ScanWholeFile, RefusesWhatTheWholeReadRefuses) {
  const std::string folder = TempPath("scan/a-folder");
  fs::create_directories(folder);
  for (const std::string& path : {TempPath("scan/missing.log"), folder, std::string(), std::string("/dev/null")}) {
    std::string head = "kept";
    const FileResult r = ScanWholeFile(path, ReadOptions{}, 100, head);
    EXPECT_FALSE(r.ok) << path;
    std::string unused;
    EXPECT_EQ(r.error, ReadWholeFile(path, unused).error) << path;
    EXPECT_EQ(head, "kept") << path;
  }
  PhraseScan sayScan("say");
  ReadOptions options;
  options.scans = {&sayScan};
  std::string head = "old";
  const FileResult r = ScanWholeFile(WriteTempFile("scan/empty.log", ""), options, 100, head);
  EXPECT_TRUE(r.ok && r.scanned);
  EXPECT_EQ(head, "");
  EXPECT_TRUE(sayScan.TakeHits()->at.empty());
}

// As the whole read, the read through the scans goes on past the size the
// file system gives, and its scans see what follows.
TEST(ScanWholeFile, ReadsPastTheSizeTheFileSystemGives) {
  ASSERT_EQ(FileSizeOf("/proc/self/status"), 0);
  PhraseScan name("Name:");
  ReadOptions options;
  options.scans = {&name};
  std::string head;
  const FileResult r = ScanWholeFile("/proc/self/status", options, 65536, head);
  ASSERT_TRUE(r.ok && r.scanned);
  EXPECT_EQ(head.substr(0, 5), "Name:");
  EXPECT_EQ(name.TakeHits()->at, std::vector<Pos>{1});
}

// ---- WriteLines -----------------------------------------------------------

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(WriteLines, WritesEachItemFollowedByCarriageReturnAndLineFeed) {
  fs::create_directories(TempPath("save"));
  struct Case {
    std::vector<std::string> items;
    std::string bytes;
  };
  const Case cases[] = {
      {{}, ""},  // an empty list gives an empty file
      {{"one"}, "one\r\n"},
      {{"[CT] Bob :  hello", "", "  blanks  ", "caf\xC9 \xE2\x82\xAC"},
       "[CT] Bob :  hello\r\n\r\n  blanks  \r\ncaf\xC9 \xE2\x82\xAC\r\n"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string path = TempPath("save/result" + std::to_string(n++));  // no extension: used as typed
    EXPECT_TRUE(WriteLines(c.items, path, false).ok);
    ASSERT_TRUE(fs::exists(path));
    EXPECT_EQ(ReadFile(path), c.bytes);
  }
  EXPECT_EQ(FilesIn(TempPath("save")), (std::vector<std::string>{"result0", "result1", "result2"}))
      << "no temporary file is left behind";
}

TEST(WriteLines, ReplacesAnExistingFileAndReadsBackLineByLine) {
  const std::string path = WriteTempFile("replace/chat.log", std::string(5000, 'x') + "\nold tail\n");
  const std::vector<std::string> items = {"first", "second line", "third"};
  ASSERT_TRUE(WriteLines(items, path, false).ok);
  const std::string saved = ReadFile(path);
  EXPECT_EQ(saved, "first\r\nsecond line\r\nthird\r\n");
  std::vector<std::string> back;
  for (std::size_t at = 0; at < saved.size();) {
    const std::size_t eol = saved.find("\r\n", at);
    back.push_back(saved.substr(at, eol - at));
    at = eol + 2;
  }
  EXPECT_EQ(back, items);

  ASSERT_TRUE(WriteLines({"fourth"}, path, true).ok);  // append
  EXPECT_EQ(ReadFile(path), "first\r\nsecond line\r\nthird\r\nfourth\r\n");
  EXPECT_EQ(FilesIn(TempPath("replace")), (std::vector<std::string>{"chat.log"}));
}

TEST(WriteLines, AFailureGivesTheReasonAndLeavesNoPartialFile) {
  const std::string plain = WriteTempFile("fail/plain.txt", "a regular file\n");
  const std::string folderTarget = TempPath("fail/folder.log");
  fs::create_directories(folderTarget);
  WriteTempFile("fail/folder.log/inside.txt", "keep me");

  const std::string targets[] = {plain + "/out.log", TempPath("fail/no/such/folder/out.log"), folderTarget};
  for (const std::string& target : targets) {
    const FileResult r = WriteLines({"line"}, target, false);
    EXPECT_FALSE(r.ok) << target;
    EXPECT_FALSE(r.error.empty()) << target;
    EXPECT_FALSE(WriteLines({"line"}, target, false).ok) << target;
  }
  EXPECT_EQ(WriteLines({"line"}, plain + "/out.log", false).error, "Not a directory");
  EXPECT_EQ(ReadFile(plain), "a regular file\n");
  EXPECT_EQ(ReadFile(folderTarget + "/inside.txt"), "keep me");
  EXPECT_EQ(FilesIn(TempPath("fail")), (std::vector<std::string>{"folder.log", "plain.txt"}));
}

TEST(WriteLines, AFolderThatCannotBeWrittenLeavesTheExistingTargetIntact) {
  // The process runs as root, for whom permission bits do not stop a write;
  // /proc is a folder that nobody can create files in.
  const std::string target = "/proc/version";
  const std::string before = ReadFile(target);
  if (before.empty()) GTEST_SKIP() << "no /proc here";
  const FileResult r = WriteLines({"overwritten?"}, target, false);
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.error.empty());
  EXPECT_EQ(ReadFile(target), before);
}

// ---- ReadLogHeader --------------------------------------------------------

TEST(ReadLogHeader, TakesDateAndTimeBeforeTheFirstPhrase) {
  const std::string header = Line("Log file started (file \"logs/L1018000.log\") (game \"cstrike\")", "16:40:12");
  struct Case {
    const char* what;
    std::string buffer;
    bool valid;
    const char* date;
    const char* time;
  };
  const std::string filler(40000, 'x');
  const Case cases[] = {
      {"normal", Log({Line("\"Nadia<12><STEAM_0:0:7><CT>\" say \"hi\"")}), true, "10/18/2007", "16:40:12"},
      {"capitals", "L 12/31/1999 - 23:59:59: LOG FILE STARTED (game \"cstrike\")\n", true, "12/31/1999", "23:59:59"},
      {"mixed case", "L 01/02/2003 - 04:05:06: lOG fILE sTARTED\r\n", true, "01/02/2003", "04:05:06"},
      {"another game", "L 10/18/2007 - 16:40:12: Log file started (game \"valve\")\n", true, "10/18/2007", "16:40:12"},
      {"stray bytes in front", std::string("\xEF\xBB\xBF\0\r\n", 6) + header + "\n", true, "10/18/2007", "16:40:12"},
      {"phrase at 24", std::string(23, '#') + "Log file started", true, "##########", "########"},
      {"phrase at 23", std::string(22, '#') + "Log file started", false, "", ""},
      {"phrase at 1", "Log file started\n" + header + "\n", false, "", ""},
      {"first phrase too early, proper header later", "x Log file started\n" + header, false, "", ""},
      {"phrase after 32767", filler + "\n" + header + "\n", true, "10/18/2007", "16:40:12"},
      {"only the game tag", "L 10/18/2007 - 16:40:12: (game \"cstrike\")\n", false, "", ""},
      {"phrase cut short", "L 10/18/2007 - 16:40:12: Log file starte", false, "", ""},
      {"empty", "", false, "", ""},
  };
  for (const Case& c : cases) {
    const LogHeader h = ReadLogHeader(LogView(c.buffer));
    EXPECT_EQ(h.valid, c.valid) << c.what;
    EXPECT_EQ(h.date, c.date) << c.what;
    EXPECT_EQ(h.time, c.time) << c.what;
  }
}

TEST(ReadLogHeader, ReadsTheGeneratedSamples) {
  for (const char* name : {"sample.log", "sample-crlf.log"}) {
    std::string text;
    ASSERT_TRUE(LoadTextFile(text, std::string(QUILLET_SOURCE_DIR) + "/examples/" + name, false)) << name;
    const LogHeader h = ReadLogHeader(LogView(text));
    EXPECT_TRUE(h.valid) << name;
    EXPECT_EQ(h.date, "10/18/2007");
    EXPECT_EQ(h.time, "16:40:12");
  }
}

}  // namespace
}  // namespace quillet
