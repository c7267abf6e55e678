// Taking player tokens apart: name, user id and team, for authentication ids
// of every length.
#include "text/token.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logio/file_io.h"

namespace quillet {
namespace {

struct Split {
  const char* token;
  const char* name;
  const char* userId;
  const char* team;
};

const Split kSplits[] = {
    // Ten-character ids.
    {"Player<12><1234567890><CT>", "Player", "12", "CT"},
    {"Player<12><1234567890><>", "Player", "12", ""},
    {"Player<12><1234567890><TERRORIST>", "Player", "12", "TERRORIST"},
    {"Player<12><1234567890><SPECTATOR>", "Player", "12", "SPECTATOR"},
    {"Player<7><1234567890><CT>", "Player", "7", "CT"},
    {"Player<1234567890><1234567890><CT>", "Player", "", "CT"},  // ten digits are not a user id
    {"Player<123456789><1234567890><>", "Player", "123456789", ""},
    {"A<b<12><1234567890><CT>", "A<b", "12", "CT"},
    // Ids of other lengths give the same name and user id.
    {"Player<12><12345678901><CT>", "Player", "12", "CT"},
    {"Player<12><ABCDEFGHIJKL><CT>", "Player", "12", "CT"},
    {"Player<12><1234567890123><CT>", "Player", "12", "CT"},
    {"Player<12><123456789><CT>", "Player", "12", "CT"},
    {"Player<12><12345678><CT>", "Player", "12", "CT"},
    {"Pl<ay<12><1234567><CT>", "Pl<ay", "12", "CT"},
    // Steam ids of 15 to 19 characters.
    {"Nadia<12><STEAM_0:0:7><CT>", "Nadia", "12", "CT"},
    {"Short<2><STEAM_0:0:12345><TERRORIST>", "Short", "2", "TERRORIST"},
    {"Lobo<3><STEAM_0:1:1234567><CT>", "Lobo", "3", "CT"},
    {"Zed<44><STEAM_0:1:12345678><SPECTATOR>", "Zed", "44", "SPECTATOR"},
    {"Long<999><STEAM_0:1:123456789><>", "Long", "999", ""},
    {"  spaced  <4><STEAM_0:0:61164366><TERRORIST>", "  spaced  ", "4", "TERRORIST"},
    {"a<b<3><STEAM_0:1:23720696><CT>", "a<b", "3", "CT"},
    {"x<5y<6><STEAM_0:0:2677726><TERRORIST>", "x<5y", "6", "TERRORIST"},
    {"I <3 cs<9><STEAM_0:0:9529981><CT>", "I <3 cs", "9", "CT"},
    {"Sniper<1><17><STEAM_0:0:1234567><CT>", "Sniper<1>", "17", "CT"},
    {"Zo\xC3\xAB<3><STEAM_0:0:3><CT>", "Zo\xC3\xAB", "3", "CT"},
    // Bots and the console.
    {"Bot<3><BOT><CT>", "Bot", "3", "CT"},
    {"Grant the Bot<11><BOT><>", "Grant the Bot", "11", ""},
    {"Console<0><><>", "Console", "0", ""},
    {"<0><><>", "", "0", ""},
    // The team tag is compared exactly; the name never depends on it.
    {"Player<12><1234567890><ct>", "Player", "12", ""},
    {"Player<12><1234567890><Terrorist>", "Player", "12", ""},
    {"Player<12><1234567890><TERRORIST", "Player", "12", ""},
    // User id fields that are not user ids.
    {"Player<abc><STEAM_0:0:7><CT>", "Player", "", "CT"},
    {"Player<-1><STEAM_0:0:7><CT>", "Player", "", "CT"},
    {"Player<><STEAM_0:0:7><CT>", "Player", "", "CT"},
    {"P<12<x<CT>", "P", "", "CT"},  // no ">" after the user id's "<": the field runs to the end
    // Fewer than three "<": the text before the first "<", no user id.
    {"Player<12><CT>", "Player", "", "CT"},
    {"A<1>", "A", "", ""},
    {"Player", "Player", "", ""},
    {"ab<CT>", "ab", "", "CT"},
    {"<>", "", "", ""},
    {"T>", "T>", "", ""},        // shorter than any tag
    {"RIST>", "RIST>", "", ""},  // shorter than "<TERRORIST>"
    {"  x  ", "  x  ", "", ""},
};

TEST(SplitPlayerToken, NameUserIdAndTeamCountedFromTheTokenEnd) {
  for (const Split& c : kSplits) {
    std::string name = "old name", userId = "old id", team = "old team";
    SplitPlayerToken(c.token, name, userId, team);
    EXPECT_EQ(name, c.name) << c.token;
    EXPECT_EQ(userId, c.userId) << c.token;
    EXPECT_EQ(team, c.team) << c.token;
  }
}

TEST(PlayerNameOf, GivesTheSameNameAsTheSplit) {
  for (const Split& c : kSplits) EXPECT_EQ(PlayerNameOf(c.token), c.name) << c.token;
  EXPECT_EQ(PlayerNameOf(""), "");
}

TEST(SplitPlayerToken, AnEmptyOrBlankTokenLeavesTheOutputsAsTheyWere) {
  for (const char* token : {"", " ", "   "}) {
    std::string name = "Bob", userId = "12", team = "CT";
    SplitPlayerToken(token, name, userId, team);
    EXPECT_EQ(name, "Bob") << "'" << token << "'";
    EXPECT_EQ(userId, "12");
    EXPECT_EQ(team, "CT");
  }
  // A tab is not a blank.
  std::string name = "Bob", userId = "12", team = "CT";
  SplitPlayerToken("\t", name, userId, team);
  EXPECT_EQ(name, "\t");
  EXPECT_EQ(userId, "");
  EXPECT_EQ(team, "");
}

TEST(IsAllDigits, OnlyTheTenAsciiDigits) {
  struct Case {
    std::string text;
    bool expected;
  };
  const Case cases[] = {
      {"0123", true},
      {"", true},
      {"9", true},
      {"12a", false},
      {"-1", false},
      {" 12", false},
      {"12 ", false},
      {"+1", false},
      {"1.5", false},
      {"\xEF\xBC\x91", false},  // a full-width one in UTF-8
      {"\xB2", false},          // superscript two in Windows-1252
      {std::string("1\0", 2), false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsAllDigits(c.text), c.expected) << c.text;
}

TEST(TokenAt, TheTokenClosingAtAQuoteSplitsLikeItsText) {
  // Every line of the generated sample whose event text starts with a token:
  // the token closes at the first `>"` after column 26.
  std::string text;
  ASSERT_TRUE(LoadTextFile(text, std::string(QUILLET_SOURCE_DIR) + "/examples/sample.log", false));
  const LogView buf(text);
  int tokens = 0;
  for (std::size_t lineStart = 0; lineStart < text.size();) {
    const std::size_t eol = std::min(text.find('\n', lineStart), text.size());
    const std::string_view line(text.data() + lineStart, eol - lineStart);
    if (line.size() > 26 && line[25] == '"') {
      const std::size_t close = line.find(">\"", 26);
      ASSERT_NE(close, std::string_view::npos) << line;
      const std::string_view token = line.substr(26, close + 1 - 26);
      const Pos closeQuote = static_cast<Pos>(lineStart + close + 2);  // 1-based
      ASSERT_EQ(buf.At(closeQuote), '"');
      const TokenParts atBuf = TokenAt(buf, closeQuote);
      const TokenParts fromText = SplitTokenText(token);
      EXPECT_EQ(atBuf.name, fromText.name) << line;
      EXPECT_EQ(atBuf.userIdField, fromText.userIdField) << line;
      EXPECT_EQ(atBuf.hasFields, fromText.hasFields) << line;
      EXPECT_TRUE(fromText.hasFields) << line;
      ++tokens;
    }
    lineStart = eol + 1;
  }
  EXPECT_GT(tokens, 100);
}

TEST(TokenAt, WithoutAnOpeningQuoteTheTokenStartsAtTheBuffer) {
  const LogView buf("Name<1><STEAM_0:0:1><CT>\" say");
  const TokenParts parts = TokenAt(buf, 25);
  EXPECT_EQ(parts.name, "Name");
  EXPECT_EQ(parts.userIdField, "1");
  const TokenParts none = TokenAt(LogView("\"ab<CT>\""), 8);
  EXPECT_FALSE(none.hasFields);
  EXPECT_EQ(none.name, "ab");
}

}  // namespace
}  // namespace quillet
