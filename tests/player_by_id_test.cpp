// A player named by an id: the id forms and the last token the id was seen in.
#include "reports/player_by_id.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "test_util.h"
#include "text/player_list.h"

namespace quillet {
namespace {

using test::Line;

// Only the STEAM_ or VALVE_ forms with three colon-separated digit runs, and the bracketed U form
// with two digit runs, count as ids; lower case, trailing blanks, extra parts, missing digits and
// placeholders such as STEAM_ID_LAN or BOT are refused.
TEST(PlayerById, IdForms) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"STEAM_0:1:12345", true},
      {"STEAM_1:0:1", true},
      {"STEAM_0:1:123456789012345678901234567890", true},
      {"VALVE_0:1:12345", true},
      {"[U:1:12345]", true},
      {"[U:10:0]", true},
      {"STEAM_0:1:", false},
      {"STEAM_0:1", false},
      {"STEAM_0::1", false},
      {"STEAM_:1:2", false},
      {"steam_0:1:2", false},
      {"STEAM_0:1:2 ", false},
      {"STEAM_0:1:2:3", false},
      {"STEAM_0:1:x", false},
      {"STEAM_ID_LAN", false},
      {"BOT", false},
      {"VALVE_ID_PENDING", false},
      {"[U:1:]", false},
      {"[U:1:2", false},
      {"[U:1]", false},
      {"[U:1:2:3]", false},
      {"[u:1:2]", false},
      {"[A:1:2]", false},
      {"", false},
      {"Bob", false},
      {"12345", false},
  };
  // The text is streamed as the failure message, so an empty id shows as a blank after the
  // expectation.
  for (const auto& [text, isId] : cases) EXPECT_EQ(IsPlayerId(text), isId) << text;
}

// A token is a quote, a name, a user id of digits (it may be empty), the id, a team and a closing
// quote, all on one line; the last complete token holding the id gives the name.
TEST(PlayerById, LastTokenOfTheId) {
  const std::string id = "STEAM_0:1:5";
  struct Case {
    std::string name;
    std::string buffer;
    // std::nullopt stands for no complete token holding the id anywhere in the buffer.
    std::optional<std::string> found;
  };
  // A rename line's new name has no bracketed parts after it, so only the old name counts; a name
  // such as "a<1>b" is kept whole because the match is anchored on the id.
  const std::vector<Case> cases = {
      {"one token", Line("\"Bob<3><STEAM_0:1:5><CT>\" say \"hi\"") + "\n", "Bob"},
      {"the last wins",
       Line("\"Bob<3><STEAM_0:1:5><CT>\" changed name to \"Rob\"") + "\n" +
           Line("\"Rob<3><STEAM_0:1:5><CT>\" say \"hi\"") + "\n",
       "Rob"},
      {"a rename line's new name is no token", Line("\"Bob<3><STEAM_0:1:5><CT>\" changed name to \"Rob\""), "Bob"},
      {"user id without digits, empty team", "\"Bob<><STEAM_0:1:5><>\"", "Bob"},
      {"name with brackets", "\"a<1>b<2><STEAM_0:1:5><TERRORIST>\"", "a<1>b"},
      {"empty name", "\"<2><STEAM_0:1:5><CT>\"", ""},
      {"longer id is another", "\"Bob<3><STEAM_0:1:55><CT>\"", std::nullopt},
      {"other id's prefix", "\"Bob<3><XSTEAM_0:1:5><CT>\"", std::nullopt},
      {"no closing quote", "\"Bob<3><STEAM_0:1:5><CT>", std::nullopt},
      {"team with a line feed", "\"Bob<3><STEAM_0:1:5><C\nT>\"", std::nullopt},
      {"name over a line feed", "\"Bo\nb<3><STEAM_0:1:5><CT>\"", std::nullopt},
      {"no opening quote", "Bob<3><STEAM_0:1:5><CT>\"", std::nullopt},
      {"user id not digits", "\"Bob<3a><STEAM_0:1:5><CT>\"", std::nullopt},
      {"no user id", "\"Bob<STEAM_0:1:5><CT>\"", std::nullopt},
      {"a broken token after a good one", "\"Bob<3><STEAM_0:1:5><CT>\" x \"Ann<4><STEAM_0:1:5><CT>", "Bob"},
      {"at the buffer's very start and end", "<STEAM_0:1:5>", std::nullopt},
      {"empty buffer", "", std::nullopt},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    // The found view points into tc.buffer, so it is copied into a string before the comparison.
    const std::optional<std::string_view> found = LastNameWithId(tc.buffer, id);
    EXPECT_EQ(found ? std::optional<std::string>(std::string(*found)) : std::nullopt, tc.found);
  }
}

// Each case appends the "Old" token once the filler reaches at least `at` bytes, so for at = (1 <<
// 20) - 9 it lies near the first megabyte's edge.
TEST(PlayerById, SearchesBackOverLongBuffers) {
  // The token the id was last seen in lies megabytes before the end, and a
  // token sits across each megabyte's edge: every place is found.
  const std::string filler = Line("World triggered \"Round_Start\"") + "\n";
  for (const std::size_t at :
       {std::size_t{0}, (std::size_t{1} << 20) - 9, (std::size_t{3} << 20) - 20, std::size_t{5} << 20}) {
    // This earlier token holds the same id, so a search that stopped at the first match from the
    // front would wrongly return "Older".
    std::string buffer = "\"Older<1><[U:1:77]><CT>\"";  // before it: not the last
    while (buffer.size() < at) buffer += filler;
    buffer.resize(std::max(at, buffer.size()));
    buffer += "\"Old<1><[U:1:77]><CT>\"";
    while (buffer.size() < (std::size_t{6} << 20)) buffer += filler;
    // Cutting at exactly 6 MiB may leave the last filler line without its line feed; the token
    // must still be found far behind that end.
    buffer.resize(std::size_t{6} << 20);  // the search steps back from here a megabyte at a time
    const auto found = LastNameWithId(buffer, "[U:1:77]");
    ASSERT_TRUE(found.has_value()) << at;
    EXPECT_EQ(*found, "Old") << at;
  }
}

// PlayerById gives a name only when the text is a valid id, a token holding it exists, and the
// name it yields is already in the list.
TEST(PlayerById, NameMustBeAListItem) {
  const std::string buffer =
      Line("\"Bob<3><STEAM_0:1:5><CT>\" say \"hi\"") + "\n" + Line("\"Ann<4><VALVE_0:1:6><CT>\" say \"hi\"") + "\n";
  PlayerList players;
  players.Add("Bob");
  struct Case {
    std::string text;
    std::optional<std::string> player;
  };
  const std::vector<Case> cases = {
      {"STEAM_0:1:5", "Bob"},
      {"VALVE_0:1:6", std::nullopt},    // Ann is not in the list
      {"STEAM_0:1:9", std::nullopt},    // never seen
      {"<STEAM_0:1:5>", std::nullopt},  // not an id
  };
  // Comparing optionals checks both whether a name was given and which one.
  for (const Case& tc : cases) EXPECT_EQ(PlayerById(buffer, players, tc.text), tc.player) << tc.text;
}

}  // namespace
}  // namespace quillet
