// quillet-cli chat, amx-chat and detail.
#include <gtest/gtest.h>

#include "test_util.h"

namespace quillet {
namespace {

using test::Line;
using test::Log;
using test::RunCli;
using test::WriteTempFile;

// One chat line of the log, what the result list shows for it and the --hide
// kinds of which any one hides it.
struct ChatCase {
  std::string event;
  std::string shown;
  std::vector<std::string> hiddenBy;
};

// Builds one log event per chat kind, with the given authentication id in every token. Each is
// paired with the line the chat command should print and the --hide kinds that hide it. "*" marks
// the amx_chat line, which the chat output never shows.
std::vector<ChatCase> ChatLog(const std::string& id) {
  const auto tok = [&](const std::string& name, const std::string& uid, const std::string& team) {
    // Tokens read name<uid><id><team>, matching the layout the token parser counts from the end.
    return "\"" + name + "<" + uid + "><" + id + "><" + team + ">\"";
  };
  return {
      {tok("Bob", "12", "CT") + " say \"hello all\"", "(CT) Bob say: hello all", {"say"}},
      {tok("Ann Lee", "3", "TERRORIST") + " say \"go go\"", "(T) Ann Lee say: go go", {"say"}},
      {tok("Zed", "7", "SPECTATOR") + " say \"nice shot\"", "(SPEC) Zed say: nice shot", {"say"}},
      {tok("Bob", "12", "CT") + " say_team \"hold a\"", "(CT) Bob say_team: hold a", {"say_team"}},
      {tok("Ann Lee", "3", "TERRORIST") + " say_team \"rush b\"", "(T) Ann Lee say_team: rush b", {"say_team"}},
      {tok("Zed", "7", "SPECTATOR") + " say_team \"\"", "(SPEC) Zed say_team: ", {"say_team"}},
      {tok("Adm", "1", "") + " triggered \"amx_tsay\" (text \"regroup now\")",
       "(ADMIN) Adm amx_tsay: regroup now",
       {"tsay"}},
      {tok("Adm", "1", "") + " triggered \"amx_csay\" (text \"center\")", "(ADMIN) Adm amx_csay: center", {"csay"}},
      {"\"Console<0><><>\" triggered \"amx_tsay\" (text \"from console\")",
       "(SERVER) amx_tsay: from console",
       {"tsay", "server"}},
      {"\"Console<0><><>\" triggered \"amx_csay\" (text \"map changes soon\")",
       "(SERVER) amx_csay: map changes soon",
       {"csay", "server"}},
      {tok("Adm", "1", "") + " triggered \"amx_psay\" (target " + tok("Bob", "12", "") + ") (text \"stop camping\")",
       "(ADMIN) Adm amx_psay to Bob : stop camping",
       {"psay"}},
      {"\"Console<0><><>\" triggered \"amx_psay\" (target " + tok("Ann Lee", "3", "") + ") (text \"last warning\")",
       "(SERVER) amx_psay to Ann Lee : last warning",
       {"psay", "server"}},
      {"Server say \"welcome\"", "(SERVER) say: welcome", {"server"}},
      {tok("Adm", "1", "") + " triggered \"amx_chat\" (text \"say nothing here\")", "", {"*"}},
  };
}

// Line and Log shape each event as a log line; crlf switches the line ends.
std::string WriteChatLog(const std::string& name, const std::string& id, bool crlf = false) {
  std::vector<std::string> events;
  for (const ChatCase& c : ChatLog(id)) events.push_back(Line(c.event));
  return WriteTempFile(name, Log(events, crlf));
}

// Each of the 64 masks picks a subset of the six kinds, with bit b hiding kinds[b]. With
// --select-all, the expected output is every line not hidden by any picked kind, in log order.
TEST(ChatCli, EveryFilterCombinationForBothIdLengths) {
  const std::vector<std::string> kinds = {"say", "say_team", "tsay", "csay", "psay", "server"};
  // A 10-digit id and a STEAM_ id of different length, so the parser is exercised on both.
  for (const std::string id : {"1234567890", "STEAM_0:1:12345678"}) {
    // The first five characters differ between the two ids, so each gets its own file.
    const std::string path = WriteChatLog("chat-" + id.substr(0, 5) + ".log", id);
    for (unsigned mask = 0; mask < 64; ++mask) {
      std::vector<std::string> args = {"chat", path, "--select-all"};
      std::vector<std::string> hidden;
      for (std::size_t b = 0; b < kinds.size(); ++b) {
        if ((mask >> b) & 1) {
          args.insert(args.end(), {"--hide", kinds[b]});
          hidden.push_back(kinds[b]);
        }
      }
      std::string expected;
      for (const ChatCase& c : ChatLog(id)) {
        // A "*" line starts hidden; any other line is hidden when one of its kinds is among the
        // hidden ones.
        bool hide = c.hiddenBy == std::vector<std::string>{"*"};
        for (const std::string& k : c.hiddenBy) {
          for (const std::string& h : hidden) hide = hide || k == h;
        }
        if (!hide) expected += c.shown + "\n";
      }
      const test::CliResult r = RunCli(args);
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(r.out, expected) << "id " << id << " mask " << mask;
    }
  }
}

TEST(ChatCli, SelectionFindAndLineEnds) {
  const std::string lf = WriteChatLog("sel-lf.log", "STEAM_0:0:1234567");
  const std::string crlf = WriteChatLog("sel-crlf.log", "STEAM_0:0:1234567", true);
  // These lines print whatever the selection: spectators', admins', the console's and the server
  // say. CT and T say lines of selected players come on top of these.
  const std::string admin =
      "(SPEC) Zed say: nice shot\n(SPEC) Zed say_team: \n(ADMIN) Adm amx_tsay: regroup now\n"
      "(ADMIN) Adm amx_csay: center\n(SERVER) amx_tsay: from console\n(SERVER) amx_csay: map changes soon\n"
      "(ADMIN) Adm amx_psay to Bob : stop camping\n(SERVER) amx_psay to Ann Lee : last warning\n"
      "(SERVER) say: welcome\n";
  struct Case {
    std::vector<std::string> options;
    std::string out;
  };
  // "--select bob" fails the exact look-up, so nothing is selected; like giving no --select at
  // all, nothing prints, not even the lines above. --find matches message text in any case, counts
  // blanks literally, and the server say passes every find.
  const std::vector<Case> cases = {
      {{"--select", "Bob"},
       "(CT) Bob say: hello all\n(SPEC) Zed say: nice shot\n(CT) Bob say_team: hold a\n(SPEC) Zed say_team: \n"
       "(ADMIN) Adm amx_tsay: regroup now\n(ADMIN) Adm amx_csay: center\n(SERVER) amx_tsay: from console\n"
       "(SERVER) amx_csay: map changes soon\n(ADMIN) Adm amx_psay to Bob : stop camping\n"
       "(SERVER) amx_psay to Ann Lee : last warning\n(SERVER) say: welcome\n"},
      // Zed is selected, but his lines are a spectator's anyway.
      {{"--select", "Zed"}, admin},
      // No such item: nothing selected, nothing printed.
      {{"--select", "bob"}, ""},
      {{}, ""},
      {{"--select", "Ann Lee", "--hide", "say_team", "--hide", "server", "--find", "O"},
       "(T) Ann Lee say: go go\n(SPEC) Zed say: nice shot\n(ADMIN) Adm amx_tsay: regroup now\n"
       "(ADMIN) Adm amx_psay to Bob : stop camping\n"},
      {{"--select-all", "--find", "  "}, "(SERVER) say: welcome\n"},
      {{"--select-all", "--find", "N "}, "(SERVER) say: welcome\n"},
      {{"--select-all", "--find", "p c", "--hide", "server"}, "(ADMIN) Adm amx_psay to Bob : stop camping\n"},
  };
  for (const Case& c : cases) {
    // Each case runs against an LF and a CRLF copy of the same log and must print the same output.
    for (const std::string& path : {lf, crlf}) {
      std::vector<std::string> args = {"chat", path};
      args.insert(args.end(), c.options.begin(), c.options.end());
      const test::CliResult r = RunCli(args);
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.out, c.out) << path << " " << (c.options.empty() ? "" : c.options.back());
    }
  }
}

TEST(ChatCli, AmxChat) {
  // A CRLF log with two amx_chat lines and one plain say; only the two admin chat lines print, and
  // the console's as "(SERVER)".
  const std::string path = WriteTempFile(
      "amx.log", Log({Line(R"("Adm<1><STEAM_0:1:1234567><>" triggered "amx_chat" (text "check your rates"))"),
                      Line(R"("Bob<12><STEAM_0:0:7><CT>" say "hello")"),
                      Line(R"("Console<0><><>" triggered "amx_chat" (text "admins to voice"))")},
                     true));
  const test::CliResult r = RunCli({"amx-chat", path});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "(PLAYER) Adm: check your rates\n(SERVER): admins to voice\n");
  EXPECT_EQ(r.err, "");
}

TEST(ChatCli, Detail) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;
  };
  // detail prints heading and text on two lines with status 0, and --amx picks the AMX split. A
  // line the chosen split rejects exits 1 with no output.
  const std::vector<Case> cases = {
      {{"detail", "(ADMIN) Adm amx_psay to Bob : stop camping"},
       0,
       "<  (ADMIN) Adm amx_psay to Bob :  >\nstop camping\n"},
      {{"detail", "(CT) Bob say: "}, 0, "<  (CT) Bob say:  >\n\n"},
      {{"detail", "--amx", "(PLAYER) Adm: check your rates"}, 0, "<  (PLAYER) Adm  >\ncheck your rates\n"},
      {{"detail", "--amx", "(SERVER): admins to voice"}, 0, "<  (SERVER)  >\nadmins to voice\n"},
      // The result-line split has no ": " rule, the AMX split no "say: " one.
      {{"detail", "(PLAYER) Adm: check your rates"}, 1, ""},
      {{"detail", "--amx", "(CT) Bob say:x"}, 1, ""},
      {{"detail", ""}, 1, ""},
  };
  for (const Case& c : cases) {
    const test::CliResult r = RunCli(c.args);
    EXPECT_EQ(r.status, c.status) << c.args.back();
    EXPECT_EQ(r.out, c.out) << c.args.back();
    EXPECT_EQ(r.err, "") << c.args.back();
  }
}

TEST(ChatCli, BadCallsAndBadLogs) {
  const std::string log = WriteChatLog("bad-calls.log", "STEAM_0:0:7");
  const std::string notLog = WriteTempFile("not-a-log.txt", "hello \"Bob<1><X><CT>\" say \"x\"\n");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string errHas;
  };
  // Usage errors (unknown kind or option, missing option value, missing path, an extra path with
  // --since) exit 2 with "usage:" on stderr. A file that is not a log exits 1. A missing file
  // exits 2 and names its path. Nothing goes to stdout in any case.
  const std::vector<Case> cases = {
      {{"chat", log, "--hide", "everything"}, 2, "usage:"},
      {{"chat", log, "--hide"}, 2, "usage:"},
      {{"chat", log, "--select"}, 2, "usage:"},
      {{"chat", log, "--find"}, 2, "usage:"},
      {{"chat", log, "--select-everyone"}, 2, "usage:"},
      {{"chat", "--select-all"}, 2, "usage:"},
      {{"chat", log, log, "--since", "2007-10-18 25:00"}, 2, "usage:"},
      {{"chat", notLog, "--select-all"}, 1, "Not a Cs Log !\n"},
      {{"chat", log + ".missing", "--select-all"}, 2, log + ".missing"},
      {{"amx-chat"}, 2, "usage:"},
      {{"amx-chat", log, "--select-all"}, 2, "usage:"},
      {{"amx-chat", notLog}, 1, "Not a Cs Log !\n"},
      {{"amx-chat", log + ".missing"}, 2, log + ".missing"},
      {{"detail"}, 2, "usage:"},
      {{"detail", "--amx"}, 2, "usage:"},
      {{"detail", "a say: b", "c say: d"}, 2, "usage:"},
  };
  for (const Case& c : cases) {
    const test::CliResult r = RunCli(c.args);
    EXPECT_EQ(r.status, c.status) << c.args[0] << " " << c.args.back();
    EXPECT_EQ(r.out, "") << c.args.back();
    EXPECT_NE(r.err.find(c.errHas), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace quillet
