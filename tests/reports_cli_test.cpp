#include <gtest/gtest.h>

#include "test_util.h"

namespace quillet {
namespace {

using test::RunCli;

std::string Fixture(const std::string& name) { return std::string(QUILLET_FIXTURES) + "/reports/" + name; }

// One match, logged with 10-digit ids and LF, and with Steam ids and CR LF:
// a kill before the restart, three hits and a kill by Alpha, Bravo renaming
// to Bruno and killing his team mate Charlie, Charlie's suicide, a win line
// and both scored lines, and Charlie leaving.
TEST(ReportsCli, PrintsTheReportsOfAMatchForBothIdLengths) {
  const std::string ultima = "Ultima Acci\xC3\xB3n: Disconnected (Se Fue)";
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  const Case cases[] = {
      {{"scores"},
       "Team CT scored 1 \n\tAlpha    1/0\nTeam TERRORIST scored 0 \n\tBravo    0/1\n\tBruno    -1/0\n\tCharlie    "
       "-1/2\n"},
      {{"cvars"}, "mp_timelimit = 30\nsv_password = \n"},
      {{"player-info", "Alpha"},
       "Name:  \" Alpha \" , \nID: <1>\nIP: 192.0.2.1:27005\nFrags: 2/0\nEfficiency: 53 %\nLast Action: Killed Bravo\n"
       " \" m4a1 \" ,  \" deagle \" , \n\tBravo\n"},
      {{"player-info", "Bruno"},
       "Names:  \" Bruno \" ,  \" Bravo \" , \nID: <2>\nIP: 192.0.2.2:27005\nFrags: 1/2\nEfficiency:\n"
       "Last Action: Killed Charlie\n \" ak47 \" , \n\tCharlie\n"},
      {{"player-info", "Charlie"},
       "Name:  \" Charlie \" , \nID: <3>\nIP: 192.0.2.3:27005\nFrags: 0/1\nEfficiency:\n" + ultima + "\n\n"},
  };
  for (const std::string log : {"match_digits.log", "match_steam_crlf.log"}) {
    for (const Case& c : cases) {
      std::vector<std::string> args = c.args;
      args.insert(args.begin() + 1, Fixture(log));
      SCOPED_TRACE(log + " " + args[0] + (args.size() > 2 ? " " + args[2] : ""));
      const test::CliResult r = RunCli(args);
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.out, c.out);
      EXPECT_EQ(r.err, "");
    }
  }
}

TEST(ReportsCli, RefusalsAndErrors) {
  const std::string notALog = test::WriteTempFile(
      "reports_not_a_log.log", "hello\nL 10/18/2007 - 16:41:02: Team \"CT\" scored \"3\" with \"1\" players\n");
  const std::string missing = test::TempPath("reports_missing.log");
  const std::string match = Fixture("match_digits.log");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out, errStart;
  };
  const Case cases[] = {
      {{"player-info", match, "Nobody"}, 1, "", "no such player: Nobody\n"},
      {{"player-info", match, "alpha"}, 1, "", "no such player: alpha\n"},
      {{"cvars", notALog}, 1, "", "Not a Cs Log !\n"},
      {{"player-info", notALog, "Alpha"}, 1, "", "Not a Cs Log !\n"},
      // The scores need no valid log; a rejected one has no players.
      {{"scores", notALog}, 0, "Team CT scored 3 \nTEAM TERRORIST scored \n", ""},
      {{"scores", missing}, 2, "", "quillet-cli: cannot read " + missing},
      {{"cvars", missing}, 2, "", "quillet-cli: cannot read " + missing},
      {{"player-info", missing, "Alpha"}, 2, "", "quillet-cli: cannot read " + missing},
      {{"scores"}, 2, "", "quillet-cli: "},
      {{"cvars", match, "extra"}, 2, "", "quillet-cli: "},
      {{"player-info", match}, 2, "", "quillet-cli: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + std::to_string(c.args.size()));
    const test::CliResult r = RunCli(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err.substr(0, c.errStart.size()), c.errStart);
    if (c.errStart.empty()) {
      EXPECT_EQ(r.err, "");
    }
  }
}

}  // namespace
}  // namespace quillet
