// quillet-cli end to end: header, players, usage, and the error paths.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "chat/chat.h"
#include "reports/cvars.h"
#include "reports/player_finder.h"
#include "test_util.h"

namespace quillet {
namespace {

using test::CliResult;
using test::ReadFile;
using test::RunCli;
using test::TempPath;
using test::WriteTempFile;

std::string Fixture(const std::string& name) { return std::string(QUILLET_FIXTURES) + "/foundation/" + name; }

std::string ToCrLf(const std::string& lf) {
  std::string out;
  for (const char c : lf) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

TEST(CliFoundation, HeaderPrintsDateAndTime) {
  struct Case {
    const char* fixture;
    const char* expected;
  };
  const Case cases[] = {
      {"steam-ids.log", "Date: 03/09/2024\nTime: 21:05:33\n"},
      {"ten-digit-ids.log", "Date: 10/18/2007\nTime: 16:40:12\n"},
  };
  for (const Case& c : cases) {
    const CliResult r = RunCli({"header", Fixture(c.fixture)});
    EXPECT_EQ(r.status, 0) << c.fixture;
    EXPECT_EQ(r.out, c.expected) << c.fixture;
    EXPECT_EQ(r.err, "") << c.fixture;
    const std::string crlf =
        WriteTempFile(std::string("cli-found/crlf-") + c.fixture, ToCrLf(ReadFile(Fixture(c.fixture))));
    EXPECT_EQ(RunCli({"header", crlf}).out, c.expected) << c.fixture << " (CR LF)";
  }
}

TEST(CliFoundation, PlayersPrintsTheSortedPlayerList) {
  struct Case {
    const char* fixture;
    const char* expected;
  };
  const Case cases[] = {
      // Bobby comes before Bob in the log, so Bob is not hidden by him; the
      // console's token gives "Console", the bare server token nothing.
      {"steam-ids.log", "  spaced  \na<b\nBob\nbob\nBobby\nConsole\nGrant\nNadia\nZo\xC3\xAB\n"},
      {"ten-digit-ids.log", "Oldname\nOther\nPlayer\nx\n"},
  };
  for (const Case& c : cases) {
    const CliResult r = RunCli({"players", Fixture(c.fixture)});
    EXPECT_EQ(r.status, 0) << c.fixture;
    EXPECT_EQ(r.out, c.expected) << c.fixture;
    EXPECT_EQ(r.err, "") << c.fixture;
    const std::string crlf =
        WriteTempFile(std::string("cli-found/crlf-") + c.fixture, ToCrLf(ReadFile(Fixture(c.fixture))));
    EXPECT_EQ(RunCli({"players", crlf}).out, c.expected) << c.fixture << " (CR LF)";
  }
}

TEST(CliFoundation, AValidLogWithoutPlayersPrintsNothing) {
  const std::string path =
      WriteTempFile("cli-found/header-only.log", "L 10/18/2007 - 16:40:12: Log file started (game \"cstrike\")\n");
  const CliResult r = RunCli({"players", path});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
}

TEST(CliFoundation, ALogThatCannotBeReadExitsTwoNamingThePathAndReason) {
  const std::string missing = TempPath("cli-found/missing.log");
  struct Case {
    std::string path;
    const char* reason;
  };
  const Case cases[] = {{missing, "No such file or directory"}, {"/dev/null", "Not a regular file"}};
  for (const char* command : {"header", "players"}) {
    for (const Case& c : cases) {
      const CliResult r = RunCli({command, c.path});
      EXPECT_EQ(r.status, 2) << command << " " << c.path;
      EXPECT_EQ(r.out, "") << command << " " << c.path;
      EXPECT_NE(r.err.find(c.path), std::string::npos) << r.err;
      EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    }
  }
}

TEST(CliFoundation, ABufferWithoutTheHeaderPhraseIsNotALog) {
  const std::string cases[] = {
      WriteTempFile("cli-found/empty.log", ""),
      WriteTempFile("cli-found/tag-only.log",
                    "L 10/18/2007 - 16:40:12: (game \"cstrike\")\n\"Bob<1><BOT><CT>\" say \"x\"\n"),
      WriteTempFile("cli-found/too-early.log", "Log file started\nL 10/18/2007 - 16:40:12: Log file started\n"),
  };
  for (const char* command : {"header", "players"}) {
    for (const std::string& path : cases) {
      const CliResult r = RunCli({command, path});
      EXPECT_EQ(r.status, 1) << command << " " << path;
      EXPECT_EQ(r.out, "") << command << " " << path;
      EXPECT_EQ(r.err, "Not a Cs Log !\n") << command << " " << path;
    }
  }
}

// `header` and `players` read the log through their scans without keeping
// it, and take the header from its first bytes: a header that stands further
// on is still found (the log is then read whole), and a log of many parts
// gives the finder's list over the whole buffer.
TEST(CliFoundation, HeaderAndPlayersOfLogsNotKept) {
  std::string late;
  while (late.size() < 70'000) late += test::Line("World triggered \"Round_Start\"") + "\n";
  late +=
      test::Line("\"Early<1><BOT><CT>\" say \"x\"") + "\n" + test::Log({test::Line("\"Late<2><BOT><CT>\" say \"y\"")});
  std::string big = test::Log({});
  for (int i = 0; big.size() < (std::size_t{20} << 20); ++i) {
    big += test::Line("\"P" + std::to_string(i / 300) + "<" + std::to_string(i % 50) +
                      "><STEAM_0:1:" + std::to_string(i) + "><CT>\" say \"gg\"") +
           "\n";
  }
  PlayerList bigList;
  FindPlayers(LogView(big), bigList);
  std::string bigPlayers;
  for (const std::string& name : bigList.items()) bigPlayers += name + "\n";
  struct Case {
    const char* name;
    const std::string& log;
    std::string header;
    std::string players;
  };
  const Case cases[] = {
      {"late-header.log", late, "Date: 10/18/2007\nTime: 16:40:12\n", "Early\nLate\n"},
      {"big.log", big, "Date: 10/18/2007\nTime: 16:40:12\n", bigPlayers},
  };
  for (const Case& c : cases) {
    const std::string path = WriteTempFile(std::string("cli-found/") + c.name, c.log);
    const CliResult header = RunCli({"header", path});
    EXPECT_EQ(header.status, 0) << c.name;
    EXPECT_EQ(header.out, c.header) << c.name;
    const CliResult players = RunCli({"players", path});
    EXPECT_EQ(players.status, 0) << c.name;
    EXPECT_TRUE(players.out == c.players) << c.name;
    EXPECT_EQ(players.err, "") << c.name;
  }
}

TEST(CliFoundation, WrongUsageExitsTwoWithTheUsageOnStandardError) {
  const std::string log = Fixture("steam-ids.log");
  const std::vector<std::string> cases[] = {
      {},
      {"no-such-command", log},
      {"header"},
      {"players"},
      {"summary", log, "extra"},
      {"player-info", log},
      {"search", log},
      {"--no-such-option"},
  };
  for (const auto& args : cases) {
    const CliResult r = RunCli(args);
    std::string shown;
    for (const std::string& a : args) shown += a + " ";
    EXPECT_EQ(r.status, 2) << shown;
    EXPECT_EQ(r.out, "") << shown;
    EXPECT_NE(r.err.find("usage: quillet-cli COMMAND LOG [OPTIONS]"), std::string::npos) << shown << r.err;
  }
}

TEST(CliFoundation, HelpAndVersionGoToStandardOutput) {
  const CliResult help = RunCli({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(help.out.rfind("usage: quillet-cli COMMAND LOG [OPTIONS]\n", 0), 0u) << help.out;
  for (const char* command :
       {"header LOG", "players LOG", "chat LOG", "amx-chat LOG", "cvars LOG", "scores LOG", "player-info LOG... NAME",
        "summary LOG", "preview LOG", "search LOG... WORD", "detail"}) {
    EXPECT_NE(help.out.find(command), std::string::npos) << command;
  }

  const CliResult version = RunCli({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.err, "");
  EXPECT_EQ(version.out.rfind("quillet-cli ", 0), 0u) << version.out;
  ASSERT_FALSE(version.out.empty());
  EXPECT_EQ(version.out.back(), '\n');
  EXPECT_EQ(version.out.find('\n'), version.out.size() - 1) << "one line";
}

std::string Printed(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

// The chat of a log with every player selected, as the desktop program makes
// it over the whole buffer.
std::string ChatOfWholeLog(const std::string& text) {
  PlayerList players;
  FindPlayers(LogView(text), players);
  players.SelectAll();
  std::vector<std::string> lines;
  DecodeChat(LogView(text), players, {}, lines, NoProgress());
  return Printed(lines);
}

// The chat, the AMX chat and the server variables read a log without keeping
// it, from copies of the lines that hold their hits, unless a hit reads into
// the lines around it, a line is longer than any a server writes, or the
// copies would be most of the log: then the log is read again and kept.
// Whichever way, each prints what its scan finds in the whole log.
TEST(CliFoundation, LineReportsOfTheWholeLogWhicheverWayItIsRead) {
  const std::string bob = R"("Bob<12><STEAM_0:0:7><CT>")";
  const std::string ann = R"("Ann Lee<3><STEAM_0:1:5><TERRORIST>")";
  const std::vector<std::string> sound = {
      test::Line(bob + R"( say "hello all")"),
      test::Line(ann + R"( say_team "rush b")"),
      test::Line(R"("Adm<1><STEAM_0:0:3><>" triggered "amx_psay" (target )" + bob + R"() (text "stop"))"),
      test::Line(ann + R"( killed )" + bob + R"( with "ak47")"),
      test::Line(R"(Server say "welcome")"),
      test::Line(R"("Adm<1><STEAM_0:0:3><>" triggered "amx_chat" (text "admins only"))"),
      test::Line(R"(Server cvar "mp_timelimit" = "30")")};
  // Parts of several megabytes: lines of each report's, a kill line most often.
  auto event = [&](int i) {
    const std::string player = "\"P" + std::to_string(i % 700) + "<" + std::to_string(i % 50) +
                               "><STEAM_0:1:" + std::to_string(i % 700) + "><CT>\"";
    if (i % 3 == 0) return player + " say \"gg " + std::to_string(i) + "\"";
    if (i % 100 == 1) return player + " triggered \"amx_chat\" (text \"hi " + std::to_string(i) + "\")";
    if (i % 100 == 2) return "Server cvar \"sv_v" + std::to_string(i) + "\" = \"1\"";
    return player + " killed " + bob + " with \"m4a1\"";
  };
  std::string big = test::Log({});
  for (int i = 0; big.size() < (std::size_t{18} << 20); ++i) big += test::Line(event(i)) + "\n";
  std::string allChat = test::Log({});
  while (allChat.size() < (std::size_t{3} << 20)) {
    allChat += test::Line(bob + R"( say "spam")") + "\n";
    allChat += test::Line(R"("Adm<1><><>" triggered "amx_chat" (text "spam"))") + "\n";
    allChat += test::Line(R"(Server cvar "sv_spam" = "1")") + "\n";
  }
  std::string lateHeader;
  while (lateHeader.size() < 70'000) lateHeader += test::Line(bob + R"( say "before the header")") + "\n";
  lateHeader += test::Log(sound);
  std::vector<std::string> open = sound;
  // Each followed by a line that the copies do not hold.
  open.insert(open.begin() + 3, test::Line(R"(World triggered "Round_End")", "16:50:00"));
  open.insert(open.begin() + 3, test::Line(R"(Server cvar "sv_open" = "no closing quote)"));
  open.insert(open.begin() + 3, test::Line(R"("Adm<1><STEAM_0:0:3><>" triggered "amx_chat" (text "no closing quote)"));
  open.insert(open.begin() + 3, test::Line(bob + R"( say "no closing quote)"));
  std::vector<std::string> longLine = sound;
  longLine.insert(longLine.begin() + 1, test::Line(bob + R"( say ")" + std::string(10'000, 'x') + "\""));
  longLine.insert(longLine.begin() + 1,
                  test::Line(R"("Adm<1><><>" triggered "amx_chat" (text ")" + std::string(10'000, 'x') + "\")"));
  longLine.insert(longLine.begin() + 1, test::Line(R"(Server cvar "sv_long" = ")" + std::string(10'000, 'x') + "\""));
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"sound", test::Log(sound)},
      {"big", big},
      {"a message without its closing quote", test::Log(open)},
      {"a line of 10,000 bytes", test::Log(longLine)},
      {"chat on every line", allChat},
      {"the header beyond the first 64 KiB", lateHeader},
  };
  for (const Case& c : cases) {
    const std::string path = WriteTempFile(std::string("chat-read/") + c.name + ".log", c.text);
    const CliResult r = RunCli({"chat", path, "--select-all"});
    EXPECT_EQ(r.status, 0) << c.name;
    const std::string expected = ChatOfWholeLog(c.text);
    EXPECT_NE(expected, "") << c.name;
    EXPECT_TRUE(r.out == expected) << c.name;
    EXPECT_EQ(r.err, "") << c.name;
    const CliResult amx = RunCli({"amx-chat", path});
    EXPECT_EQ(amx.status, 0) << c.name;
    EXPECT_TRUE(amx.out == Printed(ScanAmxChat(LogView(c.text), NoProgress()))) << c.name;
    const CliResult cvars = RunCli({"cvars", path});
    EXPECT_EQ(cvars.status, 0) << c.name;
    EXPECT_TRUE(cvars.out == Printed(ScanServerVars(LogView(c.text), NoProgress()))) << c.name;
  }
}

// Options stand anywhere after the command; an option's value is the next
// argument whatever it is; after "--" every argument is positional; before it
// an argument that starts with "--" and is no option of the command is wrong
// usage, named in the message; a single "-" is an ordinary argument.
TEST(CliFoundation, OptionsFollowTheUsualConventions) {
  const std::string log = test::Log({
      test::Line("\"--=[K]=--<4><STEAM_0:1:4><CT>\" say \"--hello\""),
      test::Line("\"Bob<5><STEAM_0:1:5><CT>\" say \"- and --\""),
  });
  const std::string path = WriteTempFile("cli-options/game.log", log);
  const std::string kLine = "(CT) --=[K]=-- say: --hello\n";
  const std::string bobLine = "(CT) Bob say: - and --\n";
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;  // the start of standard output
    std::string err;  // a text standard error holds
  };
  const Case cases[] = {
      {{"player-info", path, "--", "--=[K]=--"}, 0, "Name:  \" --=[K]=-- \" , \n", ""},
      {{"player-info", "--", path, "--=[K]=--"}, 0, "Name:  \" --=[K]=-- \" , \n", ""},
      {{"player-info", path, "--=[K]=--"}, 2, "", "unknown option: --=[K]=--"},
      {{"search", path, "--", "--hello"}, 0, "Word Exists?: YES\n", ""},
      {{"search", path, "--hello"}, 2, "", "unknown option: --hello"},
      {{"search", "--mode", "player", path, "--", "--mode"}, 0, "Word Exists?: NO\n", ""},
      {{"search", path, "-"}, 0, "Word Exists?: YES\n", ""},
      {{"preview", path, "--word", "--hello"}, 0, "Characters: ", ""},
      {{"preview", path, "--word"}, 2, "", "--word needs a value"},
      {{"chat", path, "--find", "--hello", "--select-all"}, 0, kLine, ""},
      {{"chat", "--select-all", path, "--find", "--"}, 0, kLine + bobLine, ""},
      {{"chat", path, "--select", "--=[K]=--"}, 0, kLine, ""},
      {{"chat", path, "--select"}, 2, "", "--select needs a value"},
      {{"chat", path, "--select-all", "--hide", "--find"}, 2, "", "unknown chat kind: --find"},
      {{"chat", path, "--select-all", "--", "--find"}, 2, "", "cannot read --find"},  // a second LOG
      {{"chat", path, "--select-all", "--find=x"}, 2, "", "unknown option: --find=x"},
      {{"players", "--", path}, 0, "--=[K]=--\nBob\n", ""},
      {{"players", path, "--bogus"}, 2, "", "unknown option: --bogus"},
      {{"header", "-"}, 2, "", "cannot read -"},  // "-" is a LOG like any other
      {{"detail", "--", "--amx"}, 1, "", ""},     // a LINE without any marker
      {{"detail", "--amx", "--", "--"}, 1, "", ""},
      {{"--json", "players", path}, 0, "{", ""},  // --json may come before the command
      {{"--json", "listen", "0"}, 2, "", "unknown option: --json"},
  };
  for (const Case& c : cases) {
    const CliResult r = RunCli(c.args);
    std::string shown;
    for (const std::string& a : c.args) shown += a + " ";
    EXPECT_EQ(r.status, c.status) << shown << r.err;
    EXPECT_EQ(r.out.substr(0, c.out.size()), c.out) << shown;
    if (c.out.empty()) {
      EXPECT_EQ(r.out, "") << shown;
    }
    EXPECT_NE(r.err.find(c.err), std::string::npos) << shown << r.err;
  }
  const CliResult help = RunCli({"--help"});
  EXPECT_NE(help.out.find("quillet-cli player-info LOG -- --=[K]=--"), std::string::npos) << help.out;
}

}  // namespace
}  // namespace quillet
