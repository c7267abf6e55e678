// The player finder: which lines give a name, which name, and the progress it
// reports.
#include "reports/player_finder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logio/file_io.h"
#include "reports/log_players.h"
#include "scan_as_read.h"
#include "test_util.h"

namespace quillet {
namespace {

using test::Line;
using test::Log;
using Items = std::vector<std::string>;

Items Players(const std::string& buffer) {
  PlayerList list;
  FindPlayers(LogView(buffer), list);
  return list.items();
}

std::string Say(const std::string& token, const std::string& text = "hi") {
  return Line("\"" + token + "\" say \"" + text + "\"");
}

TEST(IsDigit, OnlyTheTenDigits) {
  for (const char c : std::string("0123456789")) EXPECT_TRUE(IsDigit(c)) << c;
  for (const char c : std::string("/:aA <>\"\x00\xB2\xD9", 11)) EXPECT_FALSE(IsDigit(c)) << int(c);
}

TEST(FindPlayers, NamesOfTheWorkedExamplesAndEdgeCases) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    Items expected;
  };
  const Case cases[] = {
      {"a plain name", {Say("Nadia<12><STEAM_0:0:7><CT>", "hello all")}, {"Nadia"}},
      {"a < not followed by a digit stays in the name", {Say("a<b<12><STEAM_0:0:7><CT>")}, {"a<b"}},
      {"a < followed by a digit ends the name", {Say("x<5y<12><STEAM_0:0:7><CT>")}, {"x"}},
      {"I <3 cs", {Say("I <3 cs<9><STEAM_0:1:1234567><CT>")}, {"I "}},
      {"a listed name that begins a later one hides it",
       {Say("Bob<1><STEAM_0:0:1><CT>"), Say("Bobby<2><STEAM_0:0:2><CT>")},
       {"Bob"}},
      {"the longer name first does not hide the shorter",
       {Say("Bobby<2><STEAM_0:0:2><CT>"), Say("Bob<1><STEAM_0:0:1><CT>")},
       {"Bob", "Bobby"}},
      {"letter case makes other names",
       {Say("bob<1><STEAM_0:0:1><CT>"), Say("Bob<2><STEAM_0:0:2><CT>"), Say("BOB<3><STEAM_0:0:3><CT>")},
       {"BOB", "Bob", "bob"}},
      {"blanks around a name are kept, a blank name is not added",
       {Say("  spaced  <4><STEAM_0:0:4><TERRORIST>"), Say("   <5><STEAM_0:0:5><TERRORIST>")},
       {"  spaced  "}},
      {"the same player on many lines once",
       {Say("Ann<3><STEAM_0:1:5><TERRORIST>"), Say("Ann<3><STEAM_0:1:5><TERRORIST>", "again"),
        Line("\"Ann<3><STEAM_0:1:5><TERRORIST>\" killed \"Bot<4><BOT><CT>\" with \"ak47\"")},
       {"Ann"}},
      {"the server's token adds nothing",
       {Line("\"Console<0><><>\" triggered \"amx_csay\" (text \"hi\")")},
       {"Console"}},
      {"only the token's start counts: a name behind a prefix",
       {Line("Kick: \"Gone<7><STEAM_0:0:7><>\" was kicked by \"Console\" (message \"\")"),
        Line("World triggered \"Round_Start\""), Line("Team \"CT\" scored \"3\" with \"5\" players")},
       {}},
      {"bots and ten-digit ids",
       {Say("Grant<11><BOT><CT>"), Say("Lobo<3><1234567890><TERRORIST>"),
        Say("Zed<7><STEAM_0:1:123456789><SPECTATOR>")},
       {"Grant", "Lobo", "Zed"}},
      {"a line without the 25-character prefix is read at the same columns",
       {"", "\"Loose<1><STEAM_0:0:1><CT>\" say \"no prefix\"", std::string(25, ' ') + "\"Shifted<2><BOT><CT>\""},
       {"Shifted"}},
      {"a token cut short at the line end takes no name from the next line",
       {Line("\"Zed<"), Say("Bob<2><STEAM_0:1:1><CT>")},
       {"Bob"}},
      {"non-ASCII bytes are kept",
       {Say("Zo\xC3\xAB<3><STEAM_0:0:3><CT>"), Say("\xD1"
                                                   "and\xFA<4><BOT><CT>")},
       {"Zo\xC3\xAB",
        "\xD1"
        "and\xFA"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Players(Log(c.lines)), c.expected) << c.what;
    EXPECT_EQ(Players(Log(c.lines, true)), c.expected) << c.what << " (CR LF)";
  }
}

// The server token's line is not examined as a name: "Console" above is the
// name of the console's token `Console<0><><>`, whose "<0" ends the name.
// The server's own token in the player column is "<0><><>" with no name.
TEST(FindPlayers, AfterTheServerTokenANameBeginningWithTheMarkerIsSkippedUntilAnotherIsAdded) {
  const std::string server = Line("\"<0><><>\" triggered \"amx_csay\" (text \"hi\")");
  const std::string marked = Say("uauiweuo1122x<3><STEAM_0:0:3><CT>");
  EXPECT_EQ(Players(Log({marked})), (Items{"uauiweuo1122x"}));
  EXPECT_EQ(Players(Log({server, marked})), Items{});
  EXPECT_EQ(Players(Log({server, marked, Say("Ann<4><STEAM_0:0:4><CT>"), marked})), (Items{"Ann", "uauiweuo1122x"}));
  // The first-ever value matches no line, even one that begins with it.
  EXPECT_EQ(Players(Log({Say("oadjio4321<5><BOT><CT>")})), (Items{"oadjio4321"}));
}

TEST(FindPlayers, AWindowWithoutAnEndOfNameIsSkippedAndKeepsThePreviousName) {
  const std::string server = Line("\"<0><><>\" say \"x\"");
  const std::string marked = Say("uauiweuo1122x<3><STEAM_0:0:3><CT>");
  const std::string noToken = Line("\"just a quoted text\" with <no digit after>");
  // Still "uauiweuo1122" after the line without a token: the marked name stays hidden.
  EXPECT_EQ(Players(Log({server, noToken, marked})), Items{});

  // The name ends at the "<" whose digit must still be in the 80 characters
  // from the line feed: 51 characters of name fit, 52 do not.
  const std::string name51(51, 'n');
  const std::string name52(52, 'm');
  EXPECT_EQ(Players(Log({Say(name51 + "<1><BOT><CT>")})), (Items{name51}));
  EXPECT_EQ(Players(Log({Say(name52 + "<1><BOT><CT>")})), Items{});
  EXPECT_EQ(Players(Log({Say(name52 + "<1><BOT><CT>"), Say("Ann<2><BOT><CT>")})), (Items{"Ann"}));
}

TEST(FindPlayers, TheFirstLineIsNeverExamined) {
  const std::string first = Say("Eve<1><STEAM_0:0:1><CT>");
  EXPECT_EQ(Players(first + "\n"), Items{});
  EXPECT_EQ(Players(first + "\n" + first + "\n"), (Items{"Eve"}));
  EXPECT_EQ(Players(first + "\n" + first), (Items{"Eve"})) << "the last line needs no line end";
  EXPECT_EQ(Players(""), Items{});
  EXPECT_EQ(Players("no line feed at all"), Items{});
}

TEST(FindPlayers, LineEndsOfEitherKindGiveTheSameNames) {
  std::string lf, crlf;
  ASSERT_TRUE(LoadTextFile(lf, std::string(QUILLET_SOURCE_DIR) + "/examples/sample.log", false));
  ASSERT_TRUE(LoadTextFile(crlf, std::string(QUILLET_SOURCE_DIR) + "/examples/sample-crlf.log", false));
  ASSERT_NE(lf.size(), crlf.size());
  const Items names = Players(lf);
  EXPECT_GE(names.size(), 10u);
  EXPECT_EQ(Players(crlf), names);
  for (const char* n : {"Bob", "bob", "Nadia", "a<b", "x", "  spaced  "}) {
    EXPECT_NE(test::ListIndexOf(names, n), -1) << n;
  }
  // Bob renames himself Bobby and back: listed first, Bob hides Bobby.
  EXPECT_EQ(test::ListIndexOf(names, "Bobby"), -1);
}

class CancelCounter : public test::RecordingProgress {
 public:
  using RecordingProgress::RecordingProgress;
  bool Cancelled() override {
    ++asked;
    return RecordingProgress::Cancelled();
  }
  int asked = 0;
};

TEST(FindPlayers, ReportsEveryLineFeedAndCannotBeCancelled) {
  const std::string buffer = Log({Say("Ann<1><BOT><CT>"), Say("Bob<2><BOT><CT>"), Say("Cid<3><BOT><CT>")});
  CancelCounter progress(1);  // "Cancelar" pressed at the first step
  PlayerList list;
  FindPlayers(LogView(buffer), list, progress);
  EXPECT_EQ(list.items(), (Items{"Ann", "Bob", "Cid"}));
  EXPECT_EQ(progress.asked, 0);
  EXPECT_EQ(progress.begins_, 1);
  EXPECT_EQ(progress.maximum_, static_cast<double>(buffer.size()));
  EXPECT_EQ(progress.shows_, 4);   // one per line feed
  EXPECT_EQ(progress.yields_, 5);  // and one more for the search that finds none
  EXPECT_EQ(progress.ends_, 1);
  EXPECT_EQ(progress.last_, "Finding Players " + std::to_string(buffer.size()));
  EXPECT_EQ(progress.lastValue_, static_cast<std::int64_t>(buffer.size()));

  // Without a final line end the last caption is the last line feed's position.
  const std::string open = buffer + "L 10/18/2007 - 16:50:00: Log file closed";
  test::RecordingProgress second;
  PlayerList again;
  FindPlayers(LogView(open), again, second);
  EXPECT_EQ(second.last_, "Finding Players " + std::to_string(buffer.size()));
  EXPECT_EQ(second.shows_, 4);
}

// A log finds its player list once and keeps it at one address, selection
// and all, until its bytes change; a list found while the log was read is the
// one it knows.
TEST(PlayersOf, FindsTheListOnceAndForgetsItWithTheBytes) {
  quillet::Log log;
  log.BytesToFill() = Log({Say("Ann<1><BOT><CT>"), Say("Bob<2><BOT><CT>")});
  EXPECT_FALSE(log.PlayersKnown());
  test::RecordingProgress first;
  PlayerList& players = PlayersOf(log, first);
  EXPECT_EQ(players.items(), (Items{"Ann", "Bob"}));
  EXPECT_EQ(first.begins_, 1);
  players.SetSelected(1, true);
  test::RecordingProgress again;
  EXPECT_EQ(&PlayersOf(log, again), &players);
  EXPECT_EQ(again.begins_, 0);  // no second search
  EXPECT_TRUE(players.IsSelected(1));

  log.BytesToFill() = Log({Say("Cid<3><BOT><CT>")});
  EXPECT_FALSE(log.PlayersKnown());
  EXPECT_TRUE(log.Players().empty());
  EXPECT_EQ(PlayersOf(log).items(), Items{"Cid"});
  EXPECT_EQ(&log.Players(), &players);

  log.BytesToFill() = Log({Say("Dan<4><BOT><CT>")});
  PlayerList read;
  read.Add("Eve");
  log.SetPlayers(std::move(read));
  EXPECT_EQ(PlayersOf(log).items(), Items{"Eve"});
}

// The buffer ends right after a line's opening quote: the name text is
// empty, with no byte at all behind it, and the line adds nothing.
TEST(FindPlayers, ALineCutRightAfterItsQuoteAddsNothing) {
  const std::string buffer = Log({Say("Ann<1><BOT><CT>")}) + "L 10/18/2007 - 16:41:02: \"";
  for (const std::size_t threads : {1, 2}) {
    PlayerList list;
    list = test::PlayersInParts(LogView(buffer), threads);
    EXPECT_EQ(list.items(), (Items{"Ann"}));
  }
}

TEST(FindPlayers, AHookThatLooksNowAndThenSeesTheCaptionsOfEveryStep) {
  std::vector<std::string> lines;
  for (int i = 0; i < 1500; ++i) lines.push_back(Say("P" + std::to_string(i % 37) + "<1><BOT><CT>"));
  const std::string buffer = Log(lines);
  std::vector<std::int64_t> feeds;
  for (std::size_t i = 0; i < buffer.size(); ++i) {
    if (buffer[i] == '\n') feeds.push_back(static_cast<std::int64_t>(i) + 1);
  }
  PlayerList plain;
  FindPlayers(LogView(buffer), plain);
  for (const std::int64_t stride : {1, 2, 7, 64, 1000}) {
    test::PacedProgress progress(stride);
    PlayerList list;
    FindPlayers(LogView(buffer), list, progress);
    EXPECT_EQ(list.items(), plain.items());
    // Step k (from 0) yields first, then shows feeds[k]; the looks fall on
    // steps 0, stride, 2 * stride ... and on the search that finds no more.
    std::vector<std::int64_t> expected;
    for (std::size_t k = 0; k <= feeds.size(); k += static_cast<std::size_t>(stride)) {
      expected.push_back(k == 0 ? -1 : feeds[k - 1]);
    }
    EXPECT_EQ(progress.looks, expected) << "stride " << stride;
    EXPECT_EQ(progress.last, feeds.back()) << "stride " << stride;
  }
}

}  // namespace
}  // namespace quillet
