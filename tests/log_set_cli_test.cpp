// quillet-cli over several logs, folders and a time window, and player-info by id.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "logio/time_window.h"
#include "test_util.h"

namespace quillet {
namespace {

namespace fs = std::filesystem;
using test::RunCli;
using test::TempPath;
using test::WriteTempFile;

// Builds one timestamped say line for player Bob on CT, always dated 10/18/2007. Only the time and
// the spoken text vary, so lines within one log can be ordered by second.
std::string Say(const std::string& time, const std::string& text) {
  return "L 10/18/2007 - " + time + ": \"Bob<12><STEAM_0:1:5><CT>\" say \"" + text + "\"\n";
}

// A log whose header line has the given date and time, then `lines`.
std::string DatedLog(const std::string& date, const std::string& time, const std::string& lines) {
  // The header line's date and time are what a set of logs is sorted by. `lines` is appended as
  // given, so callers must end their own lines with line feeds.
  return "L " + date + " - " + time + ": Log file started (file \"logs/x.log\") (game \"cstrike\")\n" + lines;
}

// Expected `chat` output for Bob, one line per text in the given order. An empty list gives "",
// which is what a window that keeps no line prints.
std::string Chat(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& t : texts) out += "(CT) Bob say: " + t + "\n";
  return out;
}

// Writes each file (name, bytes) under a fresh folder; gives the folder.
std::string WriteFolder(const std::string& folder, const std::vector<std::pair<std::string, std::string>>& files) {
  // TempPath and WriteTempFile take the same relative path, so root + "/" + name and folder + "/"
  // + name name one file.
  const std::string root = TempPath(folder);
  for (const auto& [name, bytes] : files) {
    // Nested names such as "sub/z.log" need their parent folder made before the write.
    fs::create_directories(fs::path(root + "/" + name).parent_path());
    WriteTempFile(folder + "/" + name, bytes);
  }
  return root;
}

// `args` is taken by value, so the caller's vector is unchanged. For example, With({"chat", log},
// {"--since", t}) gives {"chat", log, "--since", t}.
std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

TEST(SeveralLogsCli, OrderJoinsAndFilesLeftOut) {
  const std::string a = DatedLog("10/18/2007", "16:00:00", Say("16:00:01", "a"));
  std::string b = DatedLog("10/17/2007", "23:00:00", Say("23:00:01", "b"));
  // Without its last line feed, b must be followed by one added line feed in the joined buffer.
  // That is the +1 in `characters`.
  b.pop_back();                                                                    // no line feed at its end
  // a and c share a header time, so the path breaks the tie: a.log comes before c.LOG.
  const std::string c = DatedLog("10/18/2007", "16:00:00", Say("16:00:02", "c"));  // a's time: after a by path
  // Its first line is not a log-start line, so the set leaves it out with "Not a Cs Log !".
  const std::string bad = "L 10/18/2007 - 16:00:00: Server cvars start\n" + Say("16:00:03", "bad");
  // notes.txt is skipped for its extension, and sub/z.log for lying in a subfolder. c.LOG shows
  // the extension match ignores case.
  const std::string root = WriteFolder("set", {{"a.log", a},
                                               {"b.log", b},
                                               {"c.LOG", c},
                                               {"bad.log", bad},
                                               {"notes.txt", Say("16:00:04", "txt")},
                                               {"sub/z.log", a}});
  // A folder whose only log fails the check, to see what each command does when no file is left.
  const std::string onlyBad = WriteFolder("set-bad", {{"bad.log", bad}});
  const std::string leftOut = "quillet-cli: left out " + root + "/bad.log: Not a Cs Log !\n";
  // b's header (10/17 23:00) sorts before a and c (10/18 16:00). The buffer is therefore b, one
  // added line feed, a, then c, and preview's first line reports that total.
  const std::string characters = "Characters: " + std::to_string(b.size() + 1 + a.size() + c.size()) + "\n";
  // `status` is the exit code. `out` is compared whole except for preview and player-info. `err`
  // is compared whole except when status is 2.
  struct Case {
    std::string name;
    std::vector<std::string> args;
    int status;
    std::string out;  // for preview: its first line
    std::string err;
  };
  // Files named one by one give no left-out message, because bad.log is not among them. bad.log
  // reached both through its folder and by name is reported twice. With two positionals, search
  // reads the last one as the word, so "b" is not b.log and a.log's text has no "b".
  const std::vector<Case> cases = {
      {"folder: by header time, ties by path; *.log any case, no subfolder",
       {"chat", root, "--select-all"},
       0,
       Chat({"b", "a", "c"}),
       leftOut},
      {"files in any argument order",
       {"chat", root + "/c.LOG", root + "/a.log", root + "/b.log", "--select-all"},
       0,
       Chat({"b", "a", "c"}),
       ""},
      {"header: the first log's", {"header", root}, 0, "Date: 10/17/2007\nTime: 23:00:00\n", leftOut},
      {"one line feed after a file without one", {"preview", root}, 0, characters, leftOut},
      {"no file left, valid log needed",
       {"header", onlyBad},
       1,
       "",
       "quillet-cli: left out " + onlyBad + "/bad.log: Not a Cs Log !\nNot a Cs Log !\n"},
      {"no file left, an empty buffer",
       {"scores", onlyBad, onlyBad + "/bad.log"},
       0,
       "TEAM CT scored \nTEAM TERRORIST scored \n",
       "quillet-cli: left out " + onlyBad + "/bad.log: Not a Cs Log !\nquillet-cli: left out " + onlyBad +
           "/bad.log: Not a Cs Log !\n"},
      {"a missing path among good ones",
       {"players", root, root + "/none.log"},
       2,
       "",
       "quillet-cli: cannot read " + root + "/none.log: No such file or directory\n"},
      {"search: the last positional is WORD",
       {"search", root + "/a.log", root + "/b.log", "b"},
       0,
       "Word Exists?: YES\n",
       ""},
      {"search: WORD is no log", {"search", root + "/a.log", "b"}, 0, "Word Exists?: NO\n", ""},
      {"player-info: the last positional is NAME",
       {"player-info", root + "/b.log", "--", root + "/a.log", "Bob"},
       0,
       "",
       ""},
      {"summary takes one file",
       {"summary", root + "/a.log", root + "/b.log"},
       2,
       "",
       "quillet-cli: summary takes LOG\n"},
  };
  // Each case runs the CLI afresh; SCOPED_TRACE names the case in any failure.
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    const test::CliResult r = RunCli(tc.args);
    EXPECT_EQ(r.status, tc.status);
    // Only preview's first line, the character count, is checked, since what follows is not pinned
    // here.
    if (tc.args[0] == "preview") {
      EXPECT_EQ(r.out.substr(0, r.out.find('\n') + 1), tc.out);
    } else if (tc.args[0] == "player-info") {
      // The player-info report's contents are not pinned here, only that it prints something.
      EXPECT_NE(r.out, "");
    } else {
      EXPECT_EQ(r.out, tc.out);
    }
    // For usage errors only the expected text at the start of stderr is required. Anything printed
    // after it is not checked.
    if (tc.status == 2) {
      EXPECT_EQ(r.err.substr(0, tc.err.size()), tc.err);
    } else {
      EXPECT_EQ(r.err, tc.err);
    }
  }
}

TEST(SeveralLogsCli, TimeWindowEndsOnOneLogAndOnASet) {
  // One line without the time prefix: it takes 16:40:12, the time before it.
  const std::string first =
      DatedLog("10/18/2007", "16:40:12", Say("16:40:12", "a") + "\"Bob<12><STEAM_0:1:5><CT>\" say \"cont\"\n");
  // The second log's header, at 16:40:20, also bounds the first log's lines.
  const std::string second = DatedLog("10/18/2007", "16:40:20", Say("16:40:20", "b") + Say("16:40:30", "c"));
  // As one file, the second header line sits in the middle of the buffer.
  const std::string one = WriteTempFile("window.log", first + second);
  // 2.log is written first, but header time puts 1.log (16:40:12) before 2.log (16:40:20).
  const std::string set = WriteFolder("window-set", {{"2.log", second}, {"1.log", first}});
  struct Case {
    std::string name;
    std::vector<std::string> window;
    std::vector<std::string> chat;
  };
  // A date alone means midnight as a start but the whole day as an end. A time to the minute means
  // that minute's second zero, so --until 16:40 ends before 16:40:12. The "cont" line has no time
  // of its own and goes with 16:40:12. A later --since replaces an earlier one.
  const std::vector<Case> cases = {
      {"no window", {}, {"a", "cont", "b", "c"}},
      {"since, exact second", {"--since", "10/18/2007 - 16:40:20"}, {"b", "c"}},
      {"since, between lines", {"--since", "2007-10-18 16:40:15"}, {"b", "c"}},
      {"until, exact second", {"--until", "2007-10-18T16:40:20"}, {"a", "cont", "b"}},
      {"until, between lines", {"--until", "2007-10-18 16:40:25"}, {"a", "cont", "b"}},
      {"one second, with the line without prefix",
       {"--since", "2007-10-18 16:40:12", "--until", "2007-10-18 16:40:12"},
       {"a", "cont"}},
      {"before the first line", {"--since", "2007-10-18"}, {"a", "cont", "b", "c"}},
      {"ends before the first line", {"--until", "2007-10-18 16:40"}, {}},
      {"after the last line", {"--since", "2007-10-18 16:40:31"}, {}},
      {"a date alone as the end", {"--until", "2007-10-18"}, {"a", "cont", "b", "c"}},
      {"the day after", {"--since", "2007-10-19"}, {}},
      {"the last given wins", {"--since", "2007-10-19", "--since", "2007-10-18 16:40:30"}, {"c"}},
  };
  // Each window must give the same chat on the single file and on the folder of two.
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    for (const std::string& log : {one, set}) {
      const test::CliResult r = RunCli(With({"chat", log, "--select-all"}, tc.window));
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.out, Chat(tc.chat)) << log;
      EXPECT_EQ(r.err, "");
      // The header is the whole logs'.
      EXPECT_EQ(RunCli(With({"header", log}, tc.window)).out, "Date: 10/18/2007\nTime: 16:40:12\n");
    }
  }
  // A window whose first line is not the buffer's first starts with a line feed.
  const std::string last = Say("16:40:30", "c");
  // Only c's line is kept, after one line feed: 60 bytes plus 1 gives "Characters: 61\n". That is
  // 15 bytes, hence the substr.
  EXPECT_EQ(RunCli({"preview", one, "--since", "2007-10-18 16:40:30"}).out.substr(0, 15),
            "Characters: " + std::to_string(last.size() + 1) + "\n");
}

TEST(SeveralLogsCli, BadTimesAreWrongUsage) {
  const std::string log = WriteTempFile("bad-times.log", DatedLog("10/18/2007", "16:40:12", Say("16:40:13", "a")));
  // Each string breaks the accepted forms in one way. Examples: log-style date without " - " or
  // seconds, hour only, an extra field, a double space, 2007-02-29 (not a leap year), month 13,
  // hour 24, minute 60, day first, or a letter as separator.
  for (const std::string time : {"", "yesterday", "10/18/2007 16:40:12", "10/18/2007 - 16:40", "2007-10-18 16",
                                 "2007-10-18 16:40:12:00", "2007-10-18  16:40", "2007-02-29", "2007-13-01",
                                 "2007-10-18 24:00", "2007-10-18 23:60", "18-10-2007", "2007-10-18x16:40"}) {
    // Both ends share one parser, so each bad time is tried with each option.
    for (const std::string option : {"--since", "--until"}) {
      SCOPED_TRACE(option + " '" + time + "'");
      const test::CliResult r = RunCli({"players", log, option, time});
      EXPECT_EQ(r.status, 2);
      EXPECT_EQ(r.out, "");
      EXPECT_NE(r.err.find(option + " takes"), std::string::npos);
      // The message quotes the bad value right after ", not ", then ends the line. An empty value
      // gives ", not \n".
      EXPECT_NE(r.err.find(", not " + time + "\n"), std::string::npos);
    }
  }
  // No window where the command has none.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"summary", log, "--since", "2007-10-18"}, {"detail", "--until", "2007-10-18", "x"}}) {
    const test::CliResult r = RunCli(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.find("quillet-cli: unknown option: --"), 0U);
  }
}

TEST(SeveralLogsCli, PlayerInfoById) {
  // Builds a quoted player token: name, slot 7, the given id, team CT.
  const auto tok = [](const std::string& name, const std::string& id) { return "\"" + name + "<7><" + id + "><CT>\""; };
  // Bob renames to Robert under one id. Ann and Val use other id forms. A player is named
  // "STEAM_0:0:1" while Eve has that text as her id.
  const std::string lines = "L 10/18/2007 - 16:40:13: " + tok("Bob", "STEAM_0:1:5") + " say \"hi\"\n" +
                            "L 10/18/2007 - 16:40:14: " + tok("Bob", "STEAM_0:1:5") + " changed name to \"Robert\"\n" +
                            "L 10/18/2007 - 16:40:15: " + tok("Robert", "STEAM_0:1:5") + " say \"hi\"\n" +
                            "L 10/18/2007 - 16:40:16: " + tok("Ann", "[U:1:77]") + " say \"hi\"\n" +
                            "L 10/18/2007 - 16:40:17: " + tok("Val", "VALVE_0:0:9") + " say \"hi\"\n" +
                            "L 10/18/2007 - 16:40:18: " + tok("STEAM_0:0:1", "STEAM_0:1:99") +
                            " say \"name like an id\"\n" + "L 10/18/2007 - 16:40:19: " + tok("Eve", "STEAM_0:0:1") +
                            " say \"her id is his name\"\n";
  const std::string log = WriteTempFile("by-id.log", DatedLog("10/18/2007", "16:40:12", lines));
  struct Case {
    std::string typed;
    std::string player;  // "" for no such player
  };
  // STEAM_0:1:5 resolves to Robert, the name after the rename. Lookups match the id's case and
  // whole text, so a lowercase id, another number, or a truncated or extended id finds no one.
  const std::vector<Case> cases = {
      {"STEAM_0:1:5", "Robert"},
      {"[U:1:77]", "Ann"},
      {"VALVE_0:0:9", "Val"},
      {"STEAM_0:0:1", "STEAM_0:0:1"},  // a name in the list wins over an id of the same text
      {"STEAM_0:1:99", "STEAM_0:0:1"},
      {"steam_0:1:5", ""},
      {"STEAM_0:1:6", ""},
      {"STEAM_0:1:", ""},
      {"[U:1:77", ""},
      {"VALVE_0:0:9x", ""},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.typed);
    const test::CliResult r = RunCli({"player-info", log, tc.typed});
    // An unknown player gives exit status 1, no output, and the typed text in the error.
    if (tc.player.empty()) {
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err, "no such player: " + tc.typed + "\n");
    } else {
      EXPECT_EQ(r.status, 0);
      // Looking up by id must print exactly what looking up the resolved name prints. The name
      // follows "--".
      EXPECT_EQ(r.out, RunCli({"player-info", log, "--", tc.player}).out);
      EXPECT_NE(r.out, "");
      EXPECT_EQ(r.err, "");
    }
  }
}

// Every report command once, each filter kind once, on the sample's "Pete".
std::vector<std::vector<std::string>> EveryCommandOnPete() {
  return {
      {"header"},
      {"players"},
      {"chat", "--select-all"},
      {"chat", "--select", "Pete", "--hide", "say_team"},
      {"amx-chat"},
      {"cvars"},
      {"scores"},
      {"preview", "--word", "go"},
      {"search", "go"},
      {"search", "--mode", "player", "Pete"},
      {"player-info", "Pete"},
  };
}

// A log that is one file gives the same bytes when it is given as a folder of
// one, or with a window that holds every line.
TEST(SeveralLogsCli, OneLogAsAFolderOrAWholeWindowAgrees) {
  // The same checks run on the sample with line feed endings and with CR LF endings.
  for (const std::string name : {"sample.log", "sample-crlf.log"}) {
    const std::string file = std::string(QUILLET_SOURCE_DIR) + "/examples/" + name;
    const std::string folder = WriteFolder("one-" + name, {{name, test::ReadFile(file)}});
    for (const std::vector<std::string>& command : EveryCommandOnPete()) {
      SCOPED_TRACE(name + " " + command[0]);
      std::vector<std::string> args = command;
      // search and player-info end with a word or name, so the log goes just before it. Other
      // commands take the log right after their name.
      const bool word = command[0] == "search" || command[0] == "player-info";
      // For example, {"search", "go"} becomes {"search", file, "go"} and {"chat", "--select-all"}
      // becomes {"chat", file, "--select-all"}.
      args.insert(word ? args.end() - 1 : args.begin() + 1, file);
      const test::CliResult plain = RunCli(args);
      EXPECT_EQ(plain.status, 0);
      // Two variants per command: a window from 1900 to 9999 that holds every line, and the
      // arguments with the file swapped for its folder.
      for (std::vector<std::string> other : {With(args, {"--since", "1900-01-01", "--until", "9999-12-31"}), args}) {
        // Only the unwindowed copy has the plain size, so only it gets the folder in place of the
        // file.
        if (other.size() == args.size()) std::replace(other.begin(), other.end(), file, folder);
        const test::CliResult r = RunCli(other);
        EXPECT_EQ(r.status, plain.status);
        EXPECT_EQ(r.out, plain.out);
        EXPECT_EQ(r.err, plain.err);
      }
    }
  }
}

// A set is read side by side into its places, and a window cut by bisection
// over its files before the read: every command gives what it gives for the
// same bytes in one file, and, with a window, for the window's bytes in one
// file (cut in memory). Lines out of time order take the other road, to the
// same end.
TEST(SeveralLogsCli, SetReadSideBySideAgreesWithItsBytesInOneFile) {
  const std::string sample = test::ReadFile(std::string(QUILLET_SOURCE_DIR) + "/examples/sample.log");
  // Rewrites the year of every "/2007 - " date in the sample, so each copy gets its own year.
  const auto yearOf = [&](const std::string& year) {
    std::string log = sample;
    // Searching again from at + 1 moves past the match just rewritten.
    for (std::size_t at = log.find("/2007 - "); at != std::string::npos; at = log.find("/2007 - ", at + 1)) {
      log.replace(at + 1, 4, year);
    }
    return log;
  };
  std::string middle = yearOf("2008");
  middle.pop_back();               // a line feed is added after it
  std::string backwards = middle;  // a clock that jumps back a year, mid-file
  // A 2007 line goes before the first line stamped 10/18/2008 - 16:4, so the times in that file go
  // back a year partway through.
  backwards.insert(backwards.find("\nL 10/18/2008 - 16:4") + 1,
                   "L 10/18/2007 - 16:50:00: World triggered \"Round_Start\"\n");
  // All of 2008. Then a window from inside the 2007 file to inside the 2009 file. Then one after
  // every line, which keeps nothing.
  const std::vector<std::string> windows[] = {
      {"--since", "2008-01-01", "--until", "2008-12-31"},
      {"--since", "2007-10-18 16:41", "--until", "2009-10-18 16:40:30"},
      {"--since", "2010-01-01"},
  };
  const std::vector<std::vector<std::string>> commands = EveryCommandOnPete();
  for (const std::string& second : {middle, backwards}) {
    const bool inOrder = &second == &middle;
    const std::string name = inOrder ? "in-order" : "backwards";
    const std::string folder =
        WriteFolder("side-" + name, {{"c.log", yearOf("2009")}, {"a.log", second}, {"b.log", yearOf("2007")}});
    // The same order as the folder, with the line feed the set adds after `second`, which lost its
    // own.
    const std::string joined = yearOf("2007") + second + "\n" + yearOf("2009");
    const std::string one = WriteTempFile("side-" + name + ".log", joined);
    for (const std::vector<std::string>& command : commands) {
      const bool word = command[0] == "search" || command[0] == "player-info";
      const auto on = [&](const std::string& log, const std::vector<std::string>& window) {
        std::vector<std::string> args = command;
        args.insert(word ? args.end() - 1 : args.begin() + 1, log);
        return RunCli(With(args, window));
      };
      SCOPED_TRACE(name + " " + command[0] + " " + command.back());
      const test::CliResult plain = on(one, {});
      const test::CliResult set = on(folder, {});
      EXPECT_EQ(set.status, plain.status);
      EXPECT_EQ(set.out, plain.out);
      EXPECT_EQ(set.err, "");
      for (const std::vector<std::string>& window : windows) {
        SCOPED_TRACE(window[1]);
        const test::CliResult cutSet = on(folder, window);
        const test::CliResult cutOne = on(one, window);
        EXPECT_EQ(cutSet.status, cutOne.status);
        EXPECT_EQ(cutSet.out, cutOne.out);
        EXPECT_EQ(cutSet.err, cutOne.err);
        TimeWindow bounds;
        // The window is built from the same strings the CLI parses. An `until` exists only in the
        // four-entry windows, at index 3.
        if (window[0] == "--since") bounds.since = *ParseWindowTime(window[1], WindowEnd::kSince);
        if (window.size() > 2) bounds.until = *ParseWindowTime(window[3], WindowEnd::kUntil);
        std::string kept = joined;
        // CutToTimeWindow cuts the joined bytes in memory, as the single-file read would.
        CutToTimeWindow(kept, bounds);
        // An empty cut gives no log to run, and the header ignores the window, so both are
        // skipped.
        if (kept.empty() || command[0] == "header") continue;  // the header is the whole logs'
        // The kept bytes, written as one unwindowed file, must give what the windowed set gives.
        const test::CliResult cut = on(WriteTempFile("side-cut.log", kept), {});
        EXPECT_EQ(cutSet.status, cut.status);
        EXPECT_EQ(cutSet.out, cut.out);
      }
    }
  }
}

}  // namespace
}  // namespace quillet
