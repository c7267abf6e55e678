// Several logs read as one buffer: the arguments, the order, the joins, the
// files left out.
#include "logio/log_set.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "logio/file_io.h"
#include "logio/header.h"
#include "logio/time_window.h"
#include "reports/player_finder.h"
#include "test_util.h"

namespace quillet {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempPath;
using test::WriteTempFile;

// A log whose header line has the given date and time, then one event line.
std::string DatedLog(const std::string& date, const std::string& time, const std::string& event,
                     bool endLineFeed = true) {
  return "L " + date + " - " + time + ": Log file started (file \"logs/x.log\")\nL " + date + " - " + time + ": " +
         event + (endLineFeed ? "\n" : "");
}

std::vector<std::string> PathsOf(const LogSet& set) {
  std::vector<std::string> paths;
  for (const LogSetFile& file : set.files) paths.push_back(fs::path(file.path).filename().string());
  return paths;
}

TEST(LogSet, JoinsFilesInHeaderOrder) {
  const std::string a = DatedLog("01/01/2007", "00:00:00", "a");               // the year's turn: after 12/31/2006
  const std::string b = DatedLog("12/31/2006", "23:59:59", "b", false);        // no line feed at its end
  const std::string c = DatedLog("01/01/2007", "00:00:00", "c");               // the same time as a: by path
  const std::string d = DatedLog("01/02/2007", "09:00:00", "d", false);        // the last: nothing added
  const std::string notLog = "L 01/01/2007 - 00:00:00: Server cvars start\n";  // fails the header check
  const std::string noDate = DatedLog("--/--/----", "00:00:00", "n");          // valid, its time unreadable: last
  const std::string shortHeader = "Log file started early, at byte one\n";     // the phrase before byte 24
  // Past a file's first 64 KiB: its header line further on, or the early phrase then more bytes.
  std::string junk;
  while (junk.size() < 70000) junk += "L 01/01/2007 - 00:00:00: World triggered \"Round_Start\"\n";
  const std::string lateHeader = junk + DatedLog("06/06/2006", "06:06:06", "late");
  const std::string longBad = shortHeader + junk;
  struct Case {
    std::string name;
    std::vector<std::pair<std::string, std::string>> files;  // name, bytes, in argument order
    std::vector<std::string> order;
    std::string buffer;
    std::vector<std::string> leftOut;
  };
  const std::vector<Case> cases = {
      {"reordered",
       {{"s1/d.log", d}, {"s1/c.log", c}, {"s1/b.log", b}, {"s1/a.log", a}},
       {"b.log", "a.log", "c.log", "d.log"},
       b + "\n" + a + c + d,
       {}},
      {"bad among good",
       {{"s2/a.log", a}, {"s2/x.log", notLog}, {"s2/b.log", b}, {"s2/y.log", shortHeader}},
       {"b.log", "a.log"},
       b + "\n" + a,
       {"x.log", "y.log"}},
      {"as read", {{"s3/a.log", a}, {"s3/c.log", c}, {"s3/d.log", d}}, {"a.log", "c.log", "d.log"}, a + c + d, {}},
      {"time unreadable",
       {{"s5/n.log", noDate}, {"s5/d.log", d}, {"s5/a.log", a}},
       {"a.log", "d.log", "n.log"},
       a + d + "\n" + noDate,
       {}},
      {"none left", {{"s4/x.log", notLog}}, {}, "", {"x.log"}},
      {"headers past the first bytes",
       {{"s6/a.log", a}, {"s6/late.log", lateHeader}, {"s6/long.log", longBad}},
       {"late.log", "a.log"},
       lateHeader + a,
       {"long.log"}},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    LogPaths paths;
    for (const auto& [name, bytes] : tc.files) paths.files.push_back(WriteTempFile(name, bytes));
    const LogSet set = ReadLogSet(paths);
    EXPECT_EQ(PathsOf(set), tc.order);
    std::vector<std::string> leftOut;
    for (const LeftOutFile& file : set.leftOut) {
      leftOut.push_back(fs::path(file.path).filename().string());
      EXPECT_EQ(file.reason, "Not a Cs Log !");
    }
    EXPECT_EQ(leftOut, tc.leftOut);
    EXPECT_EQ(set.buffer, tc.buffer);
    // Every file lies in the buffer at its offset, as its own bytes.
    for (const LogSetFile& file : set.files) EXPECT_EQ(set.buffer.substr(file.offset, file.size), ReadFile(file.path));
    EXPECT_EQ(set.header.valid, !set.files.empty());
    if (!set.files.empty()) {
      EXPECT_EQ(set.header.date, set.files.front().header.date);
    }
    // Read side by side or one file after another: the same set.
    const LogSet alone = ReadLogSetOneByOne(paths);
    EXPECT_EQ(alone.buffer, set.buffer);
    EXPECT_EQ(PathsOf(alone), PathsOf(set));
    ASSERT_EQ(alone.files.size(), set.files.size());
    for (std::size_t i = 0; i < set.files.size(); ++i) EXPECT_EQ(alone.files[i].offset, set.files[i].offset);
    ASSERT_EQ(alone.leftOut.size(), set.leftOut.size());
    for (std::size_t i = 0; i < set.leftOut.size(); ++i) EXPECT_EQ(alone.leftOut[i].path, set.leftOut[i].path);
    EXPECT_EQ(alone.header.date + alone.header.time, set.header.date + set.header.time);
  }
}

// The files of a set read side by side into their places, each cut into
// small parts or sharing one (two files, or all three), with scans that see
// a stretch of the buffer (a window) and scans that see all of it: what each
// finds is what it finds over the buffer itself.
TEST(LogSet, FilesReadIntoPlacesAgreeWithScansOverTheBuffer) {
  const std::string sample = ReadFile(std::string(QUILLET_SOURCE_DIR) + "/examples/sample.log");
  LogPaths paths;
  for (const std::string year : {"2009", "2007", "2008"}) {
    std::string log = sample;
    for (std::size_t at = log.find("/2007 - "); at != std::string::npos; at = log.find("/2007 - ", at + 1)) {
      log.replace(at + 1, 4, year);
    }
    if (year == "2008") log.pop_back();  // a line feed is added after it
    paths.files.push_back(WriteTempFile("into/" + year + ".log", log));
  }
  const LogSetPlan plan = PlanLogSet(paths);
  ASSERT_TRUE(plan.known);
  const std::string joined = ReadLogSetOneByOne(paths).buffer;
  ASSERT_EQ(plan.length, joined.size());
  const std::size_t second = plan.files[1].offset;
  const std::vector<ByteStretch> stretches = {
      {}, {0, joined.size()}, {0, second + 5000}, {second - 1, joined.size()}, {7001, 2 * second + 300}, {9, 9}};
  // Kept, or read through the scans alone, the pages moved on from part to part.
  const std::pair<bool, std::size_t> reads[] = {{false, 4096},
                                                {true, 16384},
                                                {false, second + 4096},
                                                {true, second + 4096},
                                                {false, joined.size() + 1},
                                                {true, joined.size() + 1}};
  for (const auto& [keepNothing, partBytes] : reads)
    for (const ByteStretch& keep : stretches) {
      SCOPED_TRACE(std::to_string(keep.from) + ".." + std::to_string(keep.to) + (keepNothing ? " kept nothing" : "") +
                   ", parts of " + std::to_string(partBytes));
      const std::string kept = joined.substr(keep.from, std::min(keep.to, joined.size()) - keep.from);
      PlayerFinderScan finder, finderAlone;
      PhraseScan says("say"), saysAlone("say");
      TimeOrderScan order, orderAlone;
      ReadOptions options;
      options.partBytes = partBytes;
      options.maxThreads = 3;
      options.scans = {&finder, &says};
      options.wholeScans = {&order};
      options.keep = keep;
      std::string out;
      const FileResult read = keepNothing ? ScanFiles(plan.Places(), plan.length, options)
                                          : ReadFilesInto(plan.Places(), plan.length, out, options);
      ASSERT_TRUE(read.ok);
      ASSERT_TRUE(read.scanned);
      EXPECT_EQ(out, keepNothing ? "" : kept);
      RunScans(LogView(kept), {&finderAlone, &saysAlone}, 1);
      orderAlone.Run(LogView(joined), 1);
      EXPECT_EQ(finder.TakePlayers().items(), finderAlone.TakePlayers().items());
      EXPECT_EQ(says.TakeHits()->at, saysAlone.TakeHits()->at);
      EXPECT_EQ(order.Span().inOrder, orderAlone.Span().inOrder);
      EXPECT_EQ(order.Span().first, orderAlone.Span().first);
      EXPECT_EQ(order.Span().last, orderAlone.Span().last);
    }
  // The window's ends found over the files are those found over the buffer.
  for (const TimeWindow window :
       {TimeWindow{}, TimeWindow{MakeLogTime(2008, 1, 1, 0, 0, 0), MakeLogTime(2008, 12, 31, 0, 0, 0)},
        TimeWindow{MakeLogTime(2007, 10, 18, 16, 41, 0), MakeLogTime(2009, 10, 18, 16, 40, 30)},
        TimeWindow{MakeLogTime(2010, 1, 1, 0, 0, 0)}}) {
    const std::optional<ByteStretch> kept = PlannedWindowInOrder(plan, window);
    ASSERT_TRUE(kept.has_value());
    std::string cut = joined;
    CutToTimeWindow(cut, window);
    EXPECT_EQ(joined.substr(kept->from, kept->to - kept->from), cut);
  }
  // A file changed since the plan: the read says so.
  WriteTempFile("into/2007.log", "L 10/18/2007 - 16:40:12: Log file started\n");
  std::string out;
  EXPECT_FALSE(ReadFilesInto(plan.Places(), plan.length, out, ReadOptions{}).scanned);
}

// Small files sharing parts, read through the scans alone: a part's pages
// come from an earlier part's, and the line feed added after each file that
// lacks one is still there.
TEST(LogSet, FilesSharingPartsKeepTheLineFeedsBetweenThem) {
  const std::string sample = ReadFile(std::string(QUILLET_SOURCE_DIR) + "/examples/sample.log");
  LogPaths paths;
  for (int k = 0; k < 12; ++k) {
    // Cut short, a few bytes into a line.
    const std::string log = (sample + sample + sample).substr(0, 3 * sample.size() - 700 - 97 * k);
    paths.files.push_back(WriteTempFile("shared/" + std::to_string(10 + k) + ".log", log));
  }
  const LogSetPlan plan = PlanLogSet(paths);
  ASSERT_TRUE(plan.known);
  const std::string joined = ReadLogSetOneByOne(paths).buffer;
  ASSERT_EQ(plan.length, joined.size());
  PlayerFinderScan finder, finderAlone;
  PhraseScan says("say"), saysAlone("say");
  // Each file's first line, and the cut line before it.
  PhraseLinesScan starts("Log file started"), startsAlone("Log file started");
  ReadOptions options;
  options.partBytes = 4 * sample.size();  // two files a part
  options.maxThreads = 1;                 // each part done before the next takes its pages
  options.scans = {&finder, &says, &starts};
  const FileResult read = ScanFiles(plan.Places(), plan.length, options);
  ASSERT_TRUE(read.ok);
  ASSERT_TRUE(read.scanned);
  RunScans(LogView(joined), {&finderAlone, &saysAlone, &startsAlone}, 1);
  EXPECT_EQ(finder.TakePlayers().items(), finderAlone.TakePlayers().items());
  EXPECT_EQ(says.TakeHits()->at, saysAlone.TakeHits()->at);
  const auto linesOf = [](PhraseLinesScan& scan) {
    const std::optional<std::vector<CopiedLines>> copies = scan.TakeLines();
    std::string text;
    for (const CopiedLines& lines : copies.value_or(std::vector<CopiedLines>{})) text += lines.text;
    return text;
  };
  const std::string startLines = linesOf(starts);
  EXPECT_NE(startLines, "");
  EXPECT_EQ(startLines, linesOf(startsAlone));
}

TEST(LogSet, FileThatCannotBeReadIsLeftOutByName) {
  const std::string good = WriteTempFile("gone/good.log", DatedLog("05/05/2010", "10:00:00", "x"));
  LogPaths paths{{TempPath("gone/vanished.log"), good}};
  const LogSet set = ReadLogSet(paths);
  ASSERT_EQ(set.leftOut.size(), 1u);
  EXPECT_EQ(set.leftOut[0].path, TempPath("gone/vanished.log"));
  EXPECT_EQ(set.leftOut[0].reason, "No such file or directory");
  EXPECT_EQ(set.buffer, ReadFile(good));
}

TEST(LogSet, OneFileIsReadAsOneLog) {
  // Valid or not, with or without a last line feed: the file's bytes and its
  // own header check, as one log is read.
  for (const std::string& bytes :
       {DatedLog("03/04/2005", "06:07:08", "x", false), std::string("not a log at all\n"), std::string()}) {
    const std::string path = WriteTempFile("one/one.log", bytes);
    LogPaths paths;
    ASSERT_FALSE(ExpandLogArguments({path}, paths).has_value());
    EXPECT_TRUE(paths.singleFile);
    const LogSet set = ReadLogSet(paths);
    std::string alone;
    ASSERT_TRUE(ReadWholeFile(path, alone).ok);
    EXPECT_EQ(set.buffer, alone);
    const LogHeader header = ReadLogHeader(LogView(alone));
    EXPECT_EQ(set.header.valid, header.valid);
    EXPECT_EQ(set.header.date, header.date);
    EXPECT_EQ(set.header.time, header.time);
    EXPECT_TRUE(set.leftOut.empty());
  }
}

TEST(LogSet, ArgumentsExpandFoldersAndRejectOtherPaths) {
  const std::string log = DatedLog("01/01/2001", "01:01:01", "x");
  WriteTempFile("folder/b.LOG", log);
  WriteTempFile("folder/a.log", log);
  WriteTempFile("folder/C.Log", log);
  WriteTempFile("folder/notes.txt", log);
  WriteTempFile("folder/log", log);
  WriteTempFile("folder/sub/inner.log", log);
  fs::create_directories(TempPath("folder/old.log"));  // a folder, though its name ends so
  const std::string folder = TempPath("folder");
  const std::string lone = WriteTempFile("lone.log", log);
  const std::string fifo = TempPath("fifo.log");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

  struct Case {
    std::vector<std::string> arguments;
    std::vector<std::string> files;
    bool singleFile = false;
    std::string errorPath;  // the argument named by the error, when there is one
  };
  const std::vector<Case> cases = {
      {{folder}, {folder + "/C.Log", folder + "/a.log", folder + "/b.LOG"}, false, ""},
      {{folder + "/"}, {folder + "/C.Log", folder + "/a.log", folder + "/b.LOG"}, false, ""},
      {{lone, folder}, {lone, folder + "/C.Log", folder + "/a.log", folder + "/b.LOG"}, false, ""},
      {{lone}, {lone}, true, ""},
      {{lone, lone}, {lone, lone}, false, ""},
      {{folder + "/notes.txt"}, {folder + "/notes.txt"}, true, ""},  // a file named as a LOG is taken whatever its name
      {{lone, TempPath("missing.log")}, {}, false, TempPath("missing.log")},
      {{fifo}, {}, false, fifo},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.arguments.back());
    LogPaths paths;
    const auto error = ExpandLogArguments(tc.arguments, paths);
    if (!tc.errorPath.empty()) {
      ASSERT_TRUE(error.has_value());
      EXPECT_EQ(error->path, tc.errorPath);
      EXPECT_FALSE(error->reason.empty());
      EXPECT_TRUE(paths.files.empty());
      continue;
    }
    ASSERT_FALSE(error.has_value()) << error->reason;
    std::vector<std::string> files;
    for (const std::string& file : paths.files) files.push_back(fs::path(file).lexically_normal().string());
    std::vector<std::string> expected;
    for (const std::string& file : tc.files) expected.push_back(fs::path(file).lexically_normal().string());
    EXPECT_EQ(files, expected);
    EXPECT_EQ(paths.singleFile, tc.singleFile);
  }
}

}  // namespace
}  // namespace quillet
