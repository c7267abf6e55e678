/*
 * Checks two summary helpers: the text for a file size, and the summary read from the start of a
 * log file. FileSizeText is driven by a table of byte counts and their expected texts.
 * ShowLogSummary gets files written under a temporary folder. The header must be found within the
 * first 42 characters, and the date and time are then cut at fixed columns. A file shorter than 42
 * characters is an error. A path that is not a regular file leaves the shown summary alone, and an
 * unreadable file keeps the shown fields but sets the error message.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "logio/summary.h"
#include "test_util.h"

namespace quillet {
namespace {

using test::WriteTempFile;

// A log's first line. Its date starts at character 3 and its time at character 16. "Log file
// started" ends at character 41.
const std::string kHeader =
    "L 10/18/2007 - 16:40:12: Log file started (file \"logs/L1018000.log\") (game \"cstrike\")\n";

// Below 1024 the count is shown in bytes. Above that it is divided down and rounded toward zero:
// 1500 gives 1 Kb, 2097151 gives 1 Mb and 5000000 gives 4 Mb. There is no unit above Mb, so 2^40
// gives 1048576 Mb, and a negative size reads as 0 Bytes.
TEST(FileSizeText, Table) {
  const std::vector<std::pair<long long, std::string>> cases = {
      {0, "0 Bytes"},       {3, "3 Bytes"},
      {1023, "1023 Bytes"}, {1024, "1 Kb"},
      {1025, "1 Kb"},       {1500, "1 Kb"},
      {2048, "2 Kb"},       {1048575, "1023 Kb"},
      {1048576, "1 Mb"},    {2097151, "1 Mb"},
      {5000000, "4 Mb"},    {209715200, "200 Mb"},
      {-1, "0 Bytes"},      {1LL << 40, "1048576 Mb"},
  };
  // The byte count is streamed with a failure so the failing row of the table can be told apart.
  for (const auto& [bytes, text] : cases) EXPECT_EQ(FileSizeText(bytes), text) << bytes;
}

// Forty-two characters are read, and "Log file started" must appear in them in any letter case.
// With one character in front, the phrase ends at character 42 and is still found, but the fixed
// columns take the prefix, giving " 10/18/200" and " 16:40:1". With two in front, the phrase ends
// at 43 and is missed. A 41-character file holds the whole phrase yet is an error, so the length
// of the read decides, not the phrase.
TEST(ShowLogSummary, ReadsTheFirst42Characters) {
  struct Case {
    const char* what;
    std::string bytes;
    LogSummary want;
  };
  const std::vector<Case> cases = {
      {"a log", kHeader, {"Name: ", "Date: 10/18/2007", "Init Time: 16:40:12", ""}},
      {"the phrase in another letter case",
       "L 01/02/2008 - 23:59:59: LOG FILE STARTED!!",
       {"Name: ", "Date: 01/02/2008", "Init Time: 23:59:59", ""}},
      {"one character in front keeps the phrase, shifts the columns",
       "X" + kHeader,
       {"Name: ", "Date:  10/18/200", "Init Time:  16:40:1", ""}},
      {"two characters in front push the phrase out",
       "XY" + kHeader,
       {"Name: -", "Date: -", "Init Time: -", "Not a Cs Log !"}},
      {"no header",
       "L 10/18/2007 - 16:40:12: Server cvars start\n" + kHeader,
       {"Name: -", "Date: -", "Init Time: -", "Not a Cs Log !"}},
      {"41 characters",
       kHeader.substr(0, 41),
       {"Name: log00034782.log", "Date:", "Init Time:", "ERROR: Cant Find Log"}},
      {"exactly 42 characters", kHeader.substr(0, 42), {"Name: ", "Date: 10/18/2007", "Init Time: 16:40:12", ""}},
      {"an empty file", "", {"Name: log00034782.log", "Date:", "Init Time:", "ERROR: Cant Find Log"}},
  };
  // Numbering the files gives each case its own file, so no case reads bytes left by another.
  int n = 0;
  for (const Case& c : cases) {
    const std::string name = "summary" + std::to_string(n++) + ".log";
    const std::string path = WriteTempFile("dir/" + name, c.bytes);
    LogSummary want = c.want;
    // Only the cases that expect a found log carry the bare "Name: ". The file's base name,
    // without "dir/", is appended to those. The error cases keep their fixed expected name
    // untouched.
    if (want.name == "Name: ") want.name += name;
    const LogSummary got = ShowLogSummary(path);
    EXPECT_EQ(got.name, want.name) << c.what;
    EXPECT_EQ(got.date, want.date) << c.what;
    EXPECT_EQ(got.initTime, want.initTime) << c.what;
    EXPECT_EQ(got.message, want.message) << c.what;
  }
}

// Four paths that are not regular files: a missing one, a folder, a FIFO and a character device.
// Each returns the shown name, date and time with an empty message. Without the regular-file
// check, the FIFO would block on open and /dev/zero would never end.
TEST(ShowLogSummary, NoRegularFileChangesNothing) {
  const LogSummary shown{"Name: a.log", "Date: 01/01/2001", "Init Time: 00:00:01", "Not a Cs Log !"};
  const std::string folder = test::TempPath("summary-folder");
  WriteTempFile("summary-folder/x.log", kHeader);
  const std::string fifo = test::TempPath("summary.fifo");
  // The test stops here if the FIFO cannot be made, since the loop below needs it.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);  // must not hang
  for (const std::string& path : {test::TempPath("missing.log"), folder, fifo, std::string("/dev/zero")}) {
    const LogSummary got = ShowLogSummary(path, shown);
    EXPECT_EQ(got.name, shown.name) << path;
    EXPECT_EQ(got.date, shown.date) << path;
    EXPECT_EQ(got.initTime, shown.initTime) << path;
    EXPECT_EQ(got.message, "") << path;
  }
}

// A regular file without read rights is treated differently from a missing path: the shown fields
// stay, but the message becomes the read error.
TEST(ShowLogSummary, UnreadableFileIsAnError) {
  const std::string path = WriteTempFile("locked.log", kHeader);
  ASSERT_EQ(::chmod(path.c_str(), 0), 0);
  // An account that can read any file still sees the cleared mode bits as readable, so the case
  // cannot be produced and is skipped.
  if (::access(path.c_str(), R_OK) == 0) GTEST_SKIP() << "running with rights to read any file";
  const LogSummary shown{"Name: a.log", "Date: 01/01/2001", "Init Time: 00:00:01", ""};
  const LogSummary got = ShowLogSummary(path, shown);
  EXPECT_EQ(got.name, shown.name);
  EXPECT_EQ(got.date, shown.date);
  EXPECT_EQ(got.initTime, shown.initTime);
  EXPECT_EQ(got.message, "ERROR: Cant Find Log");
}

}  // namespace
}  // namespace quillet
