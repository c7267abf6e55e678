/*
 * Runs the command-line tool through RunCli and checks its exit status, standard output and
 * standard error. The tests cover the preview output against a fixture file, the word-search
 * answers of the preview and search commands, the size, name, date and time summary, and the
 * errors for unreadable files and bad arguments. Each test walks a table of cases, so a new case
 * is one more row.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_util.h"

namespace quillet {
namespace {

using test::RunCli;
using test::WriteTempFile;

// The mixed fixture serves the preview and search tests, and also serves as a readable log in the
// error cases, where only the other path fails.
const std::string kMixed = std::string(QUILLET_FIXTURES) + "/preview/mixed.log";

TEST(PreviewCli, PreviewPrintsTheCaptionsAndTheAdminLines) {
  const test::CliResult r = RunCli({"preview", kMixed});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, test::ReadFile(std::string(QUILLET_FIXTURES) + "/preview/mixed.preview.txt"));
  EXPECT_EQ(r.err, "");
}

TEST(PreviewCli, PreviewAndSearchAnswers) {
  const std::string expected = test::ReadFile(std::string(QUILLET_FIXTURES) + "/preview/mixed.preview.txt");
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  // An empty word adds no answer line to the preview, yet search still prints "Word Exists?:" with
  // nothing after it. A word of blanks answers YES. The path and the options may come in either
  // order.
  const std::vector<Case> cases = {
      {{"preview", kMixed, "--word", "shot"}, expected + "Word Exists?: YES\n"},
      {{"preview", "--word", "lobo", kMixed}, expected + "Word Exists?: NO\n"},
      {{"preview", kMixed, "--word", "lobo", "--mode", "player"}, expected + "Word Exists?: YES\n"},
      {{"preview", kMixed, "--word", ""}, expected},
      {{"preview", kMixed, "--word", "  "}, expected + "Word Exists?: YES\n"},
      {{"search", kMixed, "shot"}, "Word Exists?: YES\n"},
      {{"search", kMixed, "lobo"}, "Word Exists?: NO\n"},
      {{"search", kMixed, "lobo", "--mode", "player"}, "Word Exists?: YES\n"},
      {{"search", kMixed, "--mode", "chat", "PSST"}, "Word Exists?: NO\n"},  // a private say's text
      {{"search", kMixed, "zed", "--mode", "chat"}, "Word Exists?: NO\n"},
      {{"search", kMixed, "zed", "--mode", "player"}, "Word Exists?: NO\n"},  // <spectator> is not a team tag
      {{"search", kMixed, ""}, "Word Exists?:\n"},
  };
  for (const Case& c : cases) {
    const test::CliResult r = RunCli(c.args);
    std::string cmd;
    // Each argument is wrapped in brackets so that empty or blank arguments stay visible in
    // failure messages, as in [preview][path][--word][].
    for (const std::string& a : c.args) cmd += "[" + a + "]";
    EXPECT_EQ(r.status, 0) << cmd;
    EXPECT_EQ(r.out, c.out) << cmd;
    EXPECT_EQ(r.err, "") << cmd;
  }
}

TEST(PreviewCli, Summary) {
  const std::string header =
      "L 10/18/2007 - 16:40:12: Log file started (file \"logs/L1018000.log\") (game \"cstrike\")\n";
  struct Case {
    std::string name;
    std::string bytes;
    std::string out, err;
  };
  // The header is 86 bytes, so padding it to 1024 bytes prints "1 Kb" and to 1048576 bytes prints
  // "1 Mb". A file too short for a header, or with two bytes before it, still exits with status 0
  // but writes a message to standard error.
  const std::vector<Case> cases = {
      {"log00000001.log", header, "Size: 86 Bytes\nName: log00000001.log\nDate: 10/18/2007\nInit Time: 16:40:12\n", ""},
      {"kb.log", header + std::string(1024 - header.size(), 'x'),
       "Size: 1 Kb\nName: kb.log\nDate: 10/18/2007\nInit Time: 16:40:12\n", ""},
      {"mb.log", header + std::string(1048576 - header.size(), 'x'),
       "Size: 1 Mb\nName: mb.log\nDate: 10/18/2007\nInit Time: 16:40:12\n", ""},
      {"short.log", "abc", "Size: 3 Bytes\nName: log00034782.log\nDate:\nInit Time:\n", "ERROR: Cant Find Log\n"},
      {"other.log", "xy" + header, "Size: 88 Bytes\nName: -\nDate: -\nInit Time: -\n", "Not a Cs Log !\n"},
  };
  for (const Case& c : cases) {
    const test::CliResult r = RunCli({"summary", WriteTempFile("cli/" + c.name, c.bytes)});
    EXPECT_EQ(r.status, 0) << c.name;
    EXPECT_EQ(r.out, c.out) << c.name;
    EXPECT_EQ(r.err, c.err) << c.name;
  }
}

TEST(PreviewCli, BadLogsAndUsage) {
  const std::string folder = test::TempPath("cli");
  WriteTempFile("cli/some.log", "x");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string errStart;
  };
  // Every bad use exits with status 2 and writes nothing to standard output. Only the start of
  // standard error is fixed, so the rest of each message may vary.
  const std::vector<Case> cases = {
      {{"summary", test::TempPath("missing.log")}, 2, "quillet-cli: cannot read " + test::TempPath("missing.log")},
      {{"summary", folder}, 2, "quillet-cli: cannot read " + folder + ": Is a directory"},
      {{"preview", test::TempPath("missing.log")}, 2, "quillet-cli: cannot read "},
      {{"search", kMixed, test::TempPath("missing.log"), "x"}, 2, "quillet-cli: cannot read "},
      {{"summary"}, 2, "quillet-cli: "},
      {{"preview", kMixed, "--mode", "team"}, 2, "quillet-cli: "},
      {{"preview", kMixed, "--word"}, 2, "quillet-cli: "},
      {{"preview", kMixed, "--select", "x"}, 2, "quillet-cli: unknown option"},
      {{"search", kMixed}, 2, "quillet-cli: "},
      {{"search", kMixed, "x", "--word", "y"}, 2, "quillet-cli: unknown option"},
  };
  for (const Case& c : cases) {
    const test::CliResult r = RunCli(c.args);
    EXPECT_EQ(r.status, c.status) << c.args[0];
    EXPECT_EQ(r.out, "") << c.args[0];
    // Calling rfind from position 0 tests for a prefix: it returns 0 only when the error text
    // begins with errStart.
    EXPECT_EQ(r.err.rfind(c.errStart, 0), 0u) << r.err;
  }
}

}  // namespace
}  // namespace quillet
