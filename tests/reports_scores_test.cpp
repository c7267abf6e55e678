/*
 * Tests of the scores report. `BuildScoresTable` turns a log buffer and a player list into a
 * caption per side and a list per side of "name    frags/deaths" lines. The cases cover kills,
 * team kills, suicides, restarts, team score lines, the buffer's edges, progress calls and
 * cancelling. `GrowingScores` must agree with a fresh `CountScores` at every cut of a growing log,
 * while the player list is found anew each time. `LineStarts` is checked against a plain no-case
 * search for "\nL ", and `FirstContainingLookup` against `FindInList`.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "reports/player_finder.h"
#include "reports/scores.h"
#include "reports_test_util.h"
#include "test_util.h"

namespace quillet {
namespace {

using test::Line;
using test::ListOf;
using test::Log;
using test::Tok;

// The restart line. The cases expect only events after the last such line to be counted.
const std::string kRestart = Line("World triggered \"Restart_Round_(1_second)\"");

// Builds a kill line in which both tokens are quoted; the weapon defaults to "m4a1", and the
// ExampleRound team kill passes "ak47".
std::string Kill(const std::string& killer, const std::string& victim, const std::string& weapon = "m4a1") {
  return Line("\"" + killer + "\" killed \"" + victim + "\" with \"" + weapon + "\"");
}
// A suicide line; the cases expect it to cost the player one frag and add one death.
std::string Suicide(const std::string& token) { return Line("\"" + token + "\" committed suicide with \"world\""); }

// The example round: Alpha (CT) kills Bravo, Bravo kills his team mate
// Charlie, Charlie kills himself, then both teams' scores.
std::vector<std::string> ExampleRound(const std::string& a1, const std::string& a2, const std::string& a3) {
  // Traced counts: Alpha kills Bravo (Alpha 1/0, Bravo one death). Bravo kills team mate Charlie
  // (Bravo loses a frag: -1/1; Charlie one death). Charlie's suicide costs a frag and adds a death
  // (-1/2).
  return {kRestart,
          Kill(Tok("Alpha", "1", a1, "CT"), Tok("Bravo", "2", a2, "TERRORIST")),
          Kill(Tok("Bravo", "2", a2, "TERRORIST"), Tok("Charlie", "3", a3, "TERRORIST"), "ak47"),
          Suicide(Tok("Charlie", "3", a3, "TERRORIST")),
          Line("Team \"CT\" scored \"12\" with \"5\" players", "16:50:00"),
          Line("Team \"TERRORIST\" scored \"9\" with \"5\" players", "16:50:00")};
}

// The same round under every id form and line end must give the same table, so neither the auth
// part of a token nor a CR before the LF changes the count.
TEST(ScoresTable, ExampleRoundForEveryIdLengthAndLineEnd) {
  struct Case {
    const char* what;
    std::string a1, a2, a3;
    bool crlf;
  };
  const Case cases[] = {
      {"10-digit ids", "1234567890", "1234567891", "1234567892", false},
      {"10-digit ids, CR LF", "1234567890", "1234567891", "1234567892", true},
      {"Steam ids", "STEAM_0:1:1234567", "STEAM_0:0:76543210", "STEAM_0:1:123", false},
      {"Steam ids, CR LF", "STEAM_0:1:1234567", "STEAM_0:0:76543210", "STEAM_0:1:123", true},
      {"bots", "BOT", "BOT", "BOT", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The second argument of Log picks CR LF line ends, as the case names show.
    const std::string buffer = Log(ExampleRound(c.a1, c.a2, c.a3), c.crlf);
    const ScoresTable t = BuildScoresTable(LogView(buffer), ListOf({"Alpha", "Bravo", "Charlie"}));
    // A caption keeps the quotes' contents and ends with a blank after the score.
    EXPECT_EQ(t.ctCaption, "Team CT scored 12 ");
    EXPECT_EQ(t.terroristCaption, "Team TERRORIST scored 9 ");
    // A table line is the name, four blanks, then frags/deaths.
    EXPECT_EQ(t.ct, (std::vector<std::string>{"Alpha    1/0"}));
    EXPECT_EQ(t.terrorist, (std::vector<std::string>{"Bravo    -1/1", "Charlie    -1/2"}));
  }
}

// Each case lists the players, the events and both expected lists, and its text states the rule it
// checks.
TEST(ScoresTable, CountsByTheRulesOfEachEvent) {
  const std::string id = "STEAM_0:1:1234567";
  struct Case {
    const char* what;
    std::vector<std::string> players;
    std::vector<std::string> events;
    std::vector<std::string> ct, terrorist;
  };
  const Case cases[] = {
      {"only events after the last restart count; a player without any is 0/0 under TERRORIST",
       {"Alpha", "Bravo", "Charlie"},
       {Kill(Tok("Alpha", "1", id, "CT"), Tok("Bravo", "2", id, "TERRORIST")),
        Kill(Tok("Bravo", "2", id, "TERRORIST"), Tok("Alpha", "1", id, "CT")), kRestart,
        Kill(Tok("Bravo", "2", id, "TERRORIST"), Tok("Charlie", "3", id, "CT"))},
       {"Charlie    0/1"},
       {"Alpha    0/0", "Bravo    1/0"}},
      {"a team kill costs a frag and counts a death",
       {"Alpha", "Bravo"},
       {Kill(Tok("Alpha", "1", id, "CT"), Tok("Bravo", "2", id, "CT"))},
       {"Alpha    -1/0", "Bravo    0/1"},
       {}},
      {"a suicide costs a frag and counts a death",
       {"Alpha"},
       {Suicide(Tok("Alpha", "1", id, "CT"))},
       {"Alpha    -1/1"},
       {}},
      {"the first item containing the name wins: kills by Bob count for ABob",
       {"Bob", "ABob"},
       {Kill(Tok("Bob", "1", id, "CT"), Tok("Zed", "2", id, "TERRORIST"))},
       {"ABob    1/0"},
       {"Bob    0/0"}},
      {"an unlisted killer is not counted, an unlisted suicide counts for the first item containing it",
       {"ABob"},
       {Kill(Tok("Bob", "1", id, "CT"), Tok("Zed", "2", id, "TERRORIST")), Suicide(Tok("bob", "1", id, "CT"))},
       {"ABob    -1/1"},
       {}},
      {"a player who changed sides is listed under the last side",
       {"Alpha", "Bravo", "Charlie"},
       {Kill(Tok("Alpha", "1", id, "CT"), Tok("Bravo", "2", id, "TERRORIST")),
        Kill(Tok("Charlie", "3", id, "CT"), Tok("Alpha", "1", id, "TERRORIST"))},
       {"Charlie    1/0"},
       {"Alpha    1/1", "Bravo    0/1"}},
      {"spectators and the empty team are listed under TERRORIST",
       {"Alpha", "Bravo"},
       {Suicide(Tok("Alpha", "1", id, "SPECTATOR")), Suicide(Tok("Bravo", "2", id, ""))},
       {},
       {"Alpha    -1/1", "Bravo    -1/1"}},
      {"empty and blank tokens and empty names count for nobody",
       {"Alpha"},
       {Line("\"\" committed suicide with \"world\""),
        Line("\"   \" killed \"" + Tok("Alpha", "1", id, "CT") + "\" with \"usp\""), Suicide(Tok("", "4", id, "CT"))},
       {"Alpha    0/1"},
       {}},
      {"names holding \"<\" and blanks, with Steam ids",
       {"a<b", " spaced "},
       {Kill(Tok("a<b", "7", "STEAM_0:0:98765432", "CT"), Tok(" spaced ", "8", "STEAM_0:1:5", "TERRORIST"))},
       {"a<b    1/0"},
       {" spaced     0/1"}},
      {"a kill phrase in the next line is not this line's",
       {"Alpha", "Bravo"},
       {Line("\"" + Tok("Alpha", "1", id, "CT") + "\" say \"gg\""), Suicide(Tok("Bravo", "2", id, "CT"))},
       {"Bravo    -1/1"},
       {"Alpha    0/0"}},
      {"only a restart line resets: the phrase in a message, in another letter case or at another place in the "
       "line does not; a line start in lower case does",
       {"Alpha", "Bravo"},
       {Kill(Tok("Alpha", "1", id, "CT"), Tok("Bravo", "2", id, "TERRORIST")),
        Line("\"" + Tok("Bravo", "2", id, "TERRORIST") + "\" say \": World triggered \"Restart_Round_(1_second)\""),
        Line("World triggered \"restart_round_(1_second)\""), Line(" World triggered \"Restart_Round_(1_second)\""),
        Kill(Tok("Alpha", "1", id, "CT"), Tok("Bravo", "2", id, "TERRORIST"))},
       {"Alpha    2/0"},
       {"Bravo    0/2"}},
      {"a restart line that starts with a lower-case l",
       {"Alpha", "Bravo"},
       {Kill(Tok("Alpha", "1", id, "CT"), Tok("Bravo", "2", id, "TERRORIST")), "l" + kRestart.substr(1),
        Kill(Tok("Bravo", "2", id, "TERRORIST"), Tok("Alpha", "1", id, "CT"))},
       {"Alpha    0/1"},
       {"Bravo    1/0"}},
      {"several restarts: the last counts",
       {"Alpha", "Bravo"},
       {Kill(Tok("Alpha", "1", id, "CT"), Tok("Bravo", "2", id, "TERRORIST")), kRestart,
        Kill(Tok("Alpha", "1", id, "CT"), Tok("Bravo", "2", id, "TERRORIST")), kRestart, kRestart,
        Suicide(Tok("Bravo", "2", id, "TERRORIST"))},
       {},
       {"Alpha    0/0", "Bravo    -1/1"}},
      {"a line that does not start with a quoted token is not an event",
       {"Alpha"},
       {Line("Kick: \"" + Tok("Alpha", "1", id, "CT") + "\" killed \"" + Tok("Alpha", "1", id, "CT") + "\"")},
       {},
       {"Alpha    0/0"}},
  };
  // Every case is counted from a fresh buffer, so no count carries over between cases.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string buffer = Log(c.events);
    const ScoresTable t = BuildScoresTable(LogView(buffer), ListOf(c.players));
    EXPECT_EQ(t.ct, c.ct);
    EXPECT_EQ(t.terrorist, c.terrorist);
  }
}

// A caption is taken from the last team line of its side. Without any team line the upper-case
// "TEAM ... scored " captions stay.
TEST(ScoresTable, CaptionsTakeTheLastTeamLineOfEachSide) {
  struct Case {
    const char* what;
    std::string buffer;
    std::string ct, terrorist;
  };
  // A win line, not a scored line; one case expects it to give "d" as the CT score.
  const std::string ctWin = Line("Team \"CT\" triggered \"CTs_Win\" (CT \"12\") (T \"9\")", "16:48:00");
  const Case cases[] = {
      {"no team line keeps the window's own captions", Log({kRestart}), "TEAM CT scored ", "TEAM TERRORIST scored "},
      {"a win line reads the d of triggered as the score", Log({ctWin}), "Team CT scored d  ",
       "TEAM TERRORIST scored "},
      {"scored lines after the win line show the scores",
       Log({ctWin, Line("Team \"CT\" scored \"12\" with \"5\" players"),
            Line("Team \"TERRORIST\" scored \"9\" with \"5\" players")}),
       "Team CT scored 12 ", "Team TERRORIST scored 9 "},
      {"the phrase ignores case but the team name does not",
       Log({Line("team \"ct\" scored \"3\" with \"5\" players"),
            Line("\"A<1><2><CT>\" say \": TEAM \"TERRORIST\" scored \"4\"")}),
       "TEAM CT scored ", "Team TERRORIST scored 4 "},
      {"another team name changes nothing", Log({Line("\"A<1><2><CT>\" say \"x: Team \"Blue\" scored \"3\"\"")}),
       "TEAM CT scored ", "TEAM TERRORIST scored "},
      {"a score without its closing quote runs to the buffer's end", Log({}) + Line("Team \"TERRORIST\" scored \"7"),
       "TEAM CT scored ", "Team TERRORIST scored 7 "},
  };
  // An empty PlayerList is passed, since only the captions are checked here.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ScoresTable t = BuildScoresTable(LogView(c.buffer), PlayerList());
    EXPECT_EQ(t.ctCaption, c.ct);
    EXPECT_EQ(t.terroristCaption, c.terrorist);
  }
}

// Edge cases: the unread first line, an empty buffer, and a last line cut short with or without
// its line feed.
TEST(ScoresTable, EdgesOfTheBuffer) {
  const std::string id = "1234567890";
  // The buffer's first line has no line feed before it and is never read.
  const std::string firstLineOnly = Kill(Tok("Alpha", "1", id, "CT"), Tok("Bravo", "2", id, "CT")) + "\n";
  // The team kill sits on the first line, which has no line feed before it, so neither player gets
  // a count.
  ScoresTable t = BuildScoresTable(LogView(firstLineOnly), ListOf({"Alpha", "Bravo"}));
  // Players with no counted event are listed under TERRORIST as 0/0.
  EXPECT_EQ(t.terrorist, (std::vector<std::string>{"Alpha    0/0", "Bravo    0/0"}));

  // An empty buffer: every player 0/0 under TERRORIST.
  t = BuildScoresTable(LogView(""), ListOf({"Alpha", "Bravo"}));
  EXPECT_TRUE(t.ct.empty());
  EXPECT_EQ(t.terrorist, (std::vector<std::string>{"Alpha    0/0", "Bravo    0/0"}));

  // The last line without its final line feed or the victim's closing quote:
  // the victim's token runs to the buffer's end and still names Bravo.
  const std::string cut =
      Log({}) + Line("\"" + Tok("Alpha", "1", id, "CT") + "\" killed \"" + Tok("Bravo", "2", id, "CT"));
  // Without a final feed, the victim's token runs to the buffer's end and its team still reads as
  // CT. The kill is then a team kill: Alpha -1/0, Bravo 0/1.
  t = BuildScoresTable(LogView(cut), ListOf({"Alpha", "Bravo"}));
  EXPECT_EQ(t.ct, (std::vector<std::string>{"Alpha    -1/0", "Bravo    0/1"}));
  const std::string cutWithFeed = cut + "\n";
  t = BuildScoresTable(LogView(cutWithFeed), ListOf({"Alpha", "Bravo"}));
  // Once a line feed follows, the victim's team is no longer CT. The kill counts as a plain one
  // and Bravo moves to TERRORIST.
  EXPECT_EQ(t.ct, (std::vector<std::string>{"Alpha    1/0"}));  // the victim's ending is ">\n": no team
  EXPECT_EQ(t.terrorist, (std::vector<std::string>{"Bravo    0/1"}));
}

// 150 names, P1000 to P1149. Only the last kills the first, so 149 names fall under TERRORIST with
// P1000 at the front.
TEST(ScoresTable, TablesGrowWithThePlayerList) {
  std::vector<std::string> names;
  for (int i = 0; i < 150; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "P%d", 1000 + i);
    names.emplace_back(name);
  }
  const std::string buffer =
      Log({Kill(Tok("P1149", "1", "STEAM_0:0:1", "CT"), Tok("P1000", "2", "STEAM_0:0:2", "TERRORIST"))});
  const ScoresTable t = BuildScoresTable(LogView(buffer), ListOf(names));
  EXPECT_EQ(t.ct, (std::vector<std::string>{"P1149    1/0"}));
  ASSERT_EQ(t.terrorist.size(), 149u);
  EXPECT_EQ(t.terrorist.front(), "P1000    0/1");
}

// The exact order of progress calls for a one-line log and one player. The captions are positions
// that count down to 0.
TEST(ScoresTable, ProgressStepsAndCaptions) {
  const std::string buffer = Log({Line("Team \"CT\" scored \"2\" with \"1\" players")});
  // The header position is taken just past the first line feed, and the colon position is taken
  // from it.
  const Pos header = static_cast<Pos>(buffer.find('\n')) + 1;  // the line feed
  const Pos colon = header + 24;
  test::StepLog log;
  BuildScoresTable(LogView(buffer), ListOf({"Alpha"}), log);
  // Begin gets the buffer size. Each of the two scans shows a yield, a cancel test and a caption
  // per step, ending in a caption of 0. A lone cancel test sits between the scans. The list is
  // then written with one yield per line and ends with E.
  const std::vector<std::string> expected = {"B:" + std::to_string(buffer.size()),
                                             "Y",
                                             "C",
                                             "S:Scanning Scores " + std::to_string(colon + 1),
                                             "Y",
                                             "C",
                                             "S:Scanning Scores 0",
                                             "C",  // the cancel test between the scans
                                             "Y",
                                             "C",
                                             "S:Analizing info." + std::to_string(header + 1),
                                             "Y",
                                             "C",
                                             "S:Analizing info.0",
                                             "Y",  // one yield per list line
                                             "E"};
  EXPECT_EQ(log.steps, expected);
}

// `RecordingProgress` gets the number of the step at which cancel is pressed, as the comments in
// the two blocks show.
TEST(ScoresTable, CancelInTheFirstScanSkipsTheSecondButNotInTheSecond) {
  const std::string buffer = Log(ExampleRound("1234567890", "1234567891", "1234567892"));
  const PlayerList players = ListOf({"Alpha", "Bravo", "Charlie"});
  {
    // Pressed during the first step: the second step still reads the
    // TERRORIST line, then the scan ends and no list line is written.
    test::RecordingProgress progress(1);
    // A press in the first scan still lets both captions be read, but no list line is written.
    const ScoresTable t = BuildScoresTable(LogView(buffer), players, progress);
    EXPECT_EQ(t.ctCaption, "Team CT scored 12 ");
    EXPECT_EQ(t.terroristCaption, "Team TERRORIST scored 9 ");
    EXPECT_TRUE(t.ct.empty());
    EXPECT_TRUE(t.terrorist.empty());
    // The last caption shown is the position at the CT team line, and End is called only once.
    EXPECT_EQ(progress.last_, "Scanning Scores " + std::to_string(buffer.find(": Team \"CT") + 2));
    EXPECT_EQ(progress.ends_, 1);
  }
  {
    // The first scan shows three captions; a press at the fourth (the frag
    // scan's first line, the restart) lets the next line, Alpha's kill, count.
    test::RecordingProgress progress(4);
    // A press at the fourth step counts only Alpha's kill. Bravo's team kill and Charlie's suicide
    // are not reached, so Bravo is 0/1 and Charlie 0/0.
    const ScoresTable t = BuildScoresTable(LogView(buffer), players, progress);
    EXPECT_EQ(t.ct, (std::vector<std::string>{"Alpha    1/0"}));
    EXPECT_EQ(t.terrorist, (std::vector<std::string>{"Bravo    0/1", "Charlie    0/0"}));
    EXPECT_EQ(progress.ends_, 1);
  }
}

// A log of rounds among players whose names hold one another ("Al" in "Kal"
// and "Alan"): kills, team kills, suicides, chat, score lines (one without
// its closing quote) and, when asked, restarts; the players come in as the log
// goes on, so the player list grows and its indexes shift.
std::string RoundsLog(unsigned seed, int lines, bool restarts) {
  // The names hold one another ("Al" in "Alan", "Kal" and "Aal"; "al" differs only in case), which
  // tests the rule that the first containing item wins.
  const char* const names[] = {"Al", "Bob", "Alan", "Kal", "Zed", "al", "Ann", "Aal", "Annabel"};
  std::mt19937 random(seed);
  // Returns a value from 0 to below-1; every call passes a positive bound.
  const auto pick = [&](int below) { return static_cast<int>(random() % static_cast<unsigned>(below)); };
  std::vector<std::string> events;
  for (int i = 0; i < lines; ++i) {
    // The count runs from 2 up to 9, the size of names. For example, with 400 lines, i = 200 gives
    // 2 + 4 = 6 players.
    const int known = 2 + i * 8 / lines;  // the players that have come in so far
    const auto token = [&] {
      const int k = pick(known);
      // Player number and id follow the name's index, but the side is drawn anew for each token,
      // so players change sides.
      return Tok(names[k], std::to_string(k + 1), "STEAM_0:0:" + std::to_string(k), pick(2) == 0 ? "CT" : "TERRORIST");
    };
    // Out of 20 draws: 10 kills, 2 suicides, 3 chat lines, 2 score lines, 1 restart when asked,
    // and Round_Start lines for the rest.
    const int kind = pick(20);
    if (kind < 10) {
      events.push_back(Kill(token(), token()));
    } else if (kind < 12) {
      events.push_back(Suicide(token()));
    } else if (kind < 15) {
      events.push_back(Line("\"" + token() + "\" say \"gg\""));
    } else if (kind < 17) {
      // One score line in eight stops after the score and lacks its closing quote.
      events.push_back(Line(std::string("Team \"") + (pick(2) == 0 ? "CT" : "TERRORIST") + "\" scored \"" +
                            std::to_string(pick(30)) + (pick(8) == 0 ? "" : "\" with \"5\" players")));
    } else if (kind < 18 && restarts) {
      events.push_back(kRestart);
    } else {
      // When restarts is false, draw 17 also lands here, so these lines then make 3 in 20.
      events.push_back(Line("World triggered \"Round_Start\""));
    }
  }
  return Log(events);
}

// Both counts are rendered through ScoresTableOf, so they are compared as the tables the user
// would see.
void ExpectSameCount(const ScoresCount& got, const ScoresCount& want) {
  const ScoresTable a = ScoresTableOf(got);
  const ScoresTable b = ScoresTableOf(want);
  EXPECT_EQ(a.ctCaption, b.ctCaption);
  EXPECT_EQ(a.terroristCaption, b.terroristCaption);
  EXPECT_EQ(a.ct, b.ct);
  EXPECT_EQ(a.terrorist, b.terrorist);
}

// A log counted, then counted again after each growth from its last restart
// line on, gives at every cut what a count of the whole log so far gives,
// the player list found anew for each cut.
TEST(GrowingScores, EveryGrowthCountsAsTheWholeLog) {
  // One id for every token; the counts above only need the names and sides to differ.
  const std::string id = "STEAM_0:0:1";
  // A restart, a new player and a score line only in the bytes after the cut.
  const std::string handmade =
      Log({Kill(Tok("Al", "1", id, "CT"), Tok("Bob", "2", id, "TERRORIST")),
           Line("Team \"CT\" scored \"1\" with \"5\" players"), kRestart,
           Kill(Tok("Bob", "2", id, "TERRORIST"), Tok("Al", "1", id, "CT")),
           Kill(Tok("Aal", "3", id, "CT"), Tok("Bob", "2", id, "TERRORIST")),
           Kill(Tok("Al", "1", id, "CT"), Tok("Bob", "2", id, "TERRORIST")),
           Line("Team \"CT\" scored \"2\" with \"5\" players"), kRestart, Suicide(Tok("Bob", "2", id, "TERRORIST"))});
  // The index just past the line feed that ends the first line holding text, so a cut falls at a
  // line's end.
  const auto lineEnd = [&](const std::string& text) { return handmade.find('\n', handmade.find(text)) + 1; };
  struct Case {
    const char* what;
    std::string log;
    // Cuts go in ascending order; the loop below appends the full length.
    std::vector<std::size_t> cuts;  // the log's length at each count; the log's whole length last
  };
  std::vector<Case> cases = {
      {"a restart in the new bytes", handmade, {lineEnd("scored \"1\" with \"5\" players\"")}},
      {"a new player in the new bytes, whose name holds an old one",
       handmade,
       {lineEnd("\"Bob<2><" + id + "><TERRORIST>\" killed \"Al")}},
      {"a cut in the middle of a line", handmade, {lineEnd("scored \"1\" with \"5\" players\"") + 30}},
      {"one byte at a time", handmade, {}},
      {"an empty log first", handmade, {0}},
  };
  // The "one byte at a time" case cuts at every length from 1 to the log's size minus 1.
  for (std::size_t n = 1; n < handmade.size(); ++n) cases[3].cuts.push_back(n);
  std::mt19937 random(7);
  for (unsigned seed = 1; seed <= 6; ++seed) {
    // Seeds 3 and 6 build logs without restarts, the others with them.
    const bool restarts = seed % 3 != 0;
    Case c{restarts ? "rounds with restarts" : "rounds without a restart", RoundsLog(seed, 400, restarts), {}};
    // Random cuts start at 0 and move 1 to 2000 bytes at a time.
    for (std::size_t at = 0; at < c.log.size(); at += 1 + random() % 2000) c.cuts.push_back(at);
    cases.push_back(std::move(c));
  }
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Appends the whole length, so each case ends with a count of the full log.
    c.cuts.push_back(c.log.size());
    GrowingScores growing;
    for (std::size_t k = 0; k < c.cuts.size(); ++k) {
      SCOPED_TRACE(c.cuts[k]);
      const std::string log = c.log.substr(0, c.cuts[k]);
      PlayerList players;
      // The player list is found anew for each cut, so a later cut can insert new names and shift
      // the indexes of old ones.
      FindPlayers(LogView(log), players);
      // Only the first cut uses Count; every later one grows the previous count with CountGrown.
      const ScoresCount got = k == 0 ? growing.Count(LogView(log), players) : growing.CountGrown(LogView(log), players);
      // CountScores of the same prefix and the same list is the reference.
      ExpectSameCount(got, CountScores(LogView(log), players));
    }
  }
}

// A count cancelled part way leaves nothing half known: the next growth
// counts the whole log.
TEST(GrowingScores, AfterACancelTheWholeLogIsCounted) {
  // Seed 11, 300 lines, with restarts.
  const std::string log = RoundsLog(11, 300, true);
  PlayerList players;
  FindPlayers(LogView(log), players);
  GrowingScores growing;
  // `StepLog(true)` answers every cancel test with true, so the first count is cancelled.
  test::StepLog cancel(true);
  growing.Count(LogView(log.substr(0, log.size() / 2)), players, cancel);
  // The growth after the cancelled half count must match a full count of the whole log.
  ExpectSameCount(growing.CountGrown(LogView(log), players), CountScores(LogView(log), players));
}

// The frag scan's line starts answer as the search for "\nL " does, from
// every position in turn and from positions in any order, over texts of
// other starts ("l ", "Lx", an "L" at the end, empty lines) and with more
// line feeds than one batch holds.
TEST(LineStarts, AnswerAsTheSearchFromEveryPosition) {
  // A fixed seed, so failures repeat.
  std::mt19937 rng(20261213);
  // Pieces that form near misses of "\nL ": lower case, no blank, an "L" at the end, bare and
  // doubled feeds.
  const char* pieces[] = {"\nL ", "\nl ", "\nLx", "\nL", "\n", "\n\n", "L ", "abc", "\nX ", "\nL \n", "\nL\n "};
  // The needle ignores case, so "\nl " also counts as a line start in the reference search.
  const NoCaseNeedle lineStart("\nL ");
  for (int round = 0; round < 60; ++round) {
    std::string text;
    // Every third round builds 2000 pieces, which gives many line feeds; the others build 1 to 40
    // pieces.
    const unsigned count = round % 3 == 0 ? 2000 : 1 + rng() % 40;
    for (unsigned i = 0; i < count; ++i) text += pieces[rng() % std::size(pieces)];
    const LogView buf(text);
    // Probes two positions past the buffer's length, so answers beyond the end are compared too.
    const Pos end = buf.Length() + 2;
    // One LineStarts asked at ascending positions, and a second asked at random ones, so a reply
    // cannot depend on the call order.
    LineStarts inTurn(buf);
    for (Pos p = 0; p <= end; ++p)
      ASSERT_EQ(inTurn.Next(p), buf.FindNoCase(lineStart, p)) << "round " << round << ", from " << p;
    LineStarts anyOrder(buf);
    for (int i = 0; i < 300; ++i) {
      const Pos p = static_cast<Pos>(rng() % static_cast<unsigned>(end + 1));
      ASSERT_EQ(anyOrder.Next(p), buf.FindNoCase(lineStart, p)) << "round " << round << ", from " << p;
    }
  }
}

// An alphabet of both letter cases, "<" and a blank, so case and the token delimiter appear inside
// items and queries.
TEST(FirstContainingLookup, AgreesWithFindInListOnRandomLists) {
  std::mt19937 rng(11);
  const std::string alphabet = "aAbB<c ";
  auto randomText = [&](std::size_t maxLen) {
    std::string s(rng() % (maxLen + 1), ' ');
    for (char& c : s) c = alphabet[rng() % alphabet.size()];
    return s;
  };
  for (int round = 0; round < 300; ++round) {
    std::vector<std::string> items;
    // The list may have 0 to 39 items, so an empty list is tried as well.
    const std::size_t n = rng() % 40;
    for (std::size_t i = 0; i < n; ++i) items.push_back(randomText(8));
    FirstContainingLookup lookup(items);
    for (int q = 0; q < 40; ++q) {
      // Ask for pieces of the items as well as random texts, and ask twice.
      std::string text = randomText(5);
      if (!items.empty() && rng() % 2 == 0) {
        const std::string& item = items[rng() % items.size()];
        // An empty item starts at 0, which avoids taking a remainder by zero.
        const std::size_t from = item.empty() ? 0 : rng() % item.size();
        // A piece of up to 5 bytes; substr clips at the item's end and may return an empty text.
        text = item.substr(from, rng() % 6);
      }
      // The reference is FindInList with these arguments.
      const Index expected = FindInList(0, items, text, false);
      ASSERT_EQ(lookup.Find(text), expected) << "text [" << text << "] round " << round;
      // The same query again must give the same answer.
      ASSERT_EQ(lookup.Find(text), expected);
    }
  }
}

}  // namespace
}  // namespace quillet
