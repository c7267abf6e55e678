// Typed text in logs of mixed encodings: a name or word is looked for in each
// of its byte forms, by the core searches and by every command that takes one.
#include "text/encoding.h"

#include <gtest/gtest.h>

#include <random>

#include "chat/chat.h"
#include "preview/preview.h"
#include "test_util.h"
#include "utf8_reference.h"

namespace quillet {
namespace {

using test::Line;
using test::Log;
using test::RunCli;
using test::WriteTempFile;

TEST(Encoding, ValidUtf8) {
  const struct {
    std::string bytes;
    bool valid;
  } cases[] = {
      {"", true},
      {"plain ASCII, long enough to be skipped in words", true},
      {"Kr\xC3\xBCger \xE2\x82\xAC \xF0\x9F\x98\x80", true},
      {"Kr\xFCger", false},             // a Windows-1252 byte
      {"\xC0\xAF", false},              // an overlong form
      {"\xED\xA0\x80", false},          // a surrogate
      {"\xF4\x90\x80\x80", false},      // above U+10FFFF
      {"\xE2\x82", false},              // cut short
      {std::string("a\0b", 3), true},   // NUL is ASCII
      {"\x80", false},                  // a continuation byte first
      {"ab\xBF", false},                // a continuation byte after ASCII
      {"\xC3\xBC\xBC", false},          // one continuation byte too many
      {"\xF0\x9F\x98\x80\x80", false},  // the same after a four-byte sequence
      {"\xC3\xBCz\xC3", false},         // a lead byte last
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.bytes;
}

// Random texts of whole sequences of every length and their edges, ASCII runs
// long and short, and now and then one piece that breaks them: the check
// agrees with the standard's table.
TEST(Encoding, Utf8ValidityAgreesWithTheTableOfWellFormedSequences) {
  static const char* const kWhole[] = {
      "a",
      "Kr",
      " say \"",
      "\n",
      "\xC3\xBC",
      "\xC2\x80",
      "\xDF\xBF",
      "\xE0\xA0\x80",
      "\xED\x9F\xBF",
      "\xEF\xBF\xBF",
      "\xF0\x90\x80\x80",
      "\xF4\x8F\xBF\xBF",
      "\xE2\x82\xAC",
  };
  static const char* const kBroken[] = {
      "\x80",
      "\xBF",
      "\xC3",
      "\xE2\x82",
      "\xF0\x9F\x98",
      "\xC3\xBC\xBC",
      "\xE2\x82\xAC\x80",
      "\xF0\x90\x80\x80\x80",
      "\xF4\x8F\xBF\xBF\xBF",
      "\xC0\xAF",
      "\xC1\xBF",
      "\xE0\x80\x80",
      "\xED\xA0\x80",
      "\xF4\x90\x80\x80",
      "\xF5\x80\x80\x80",
      "\xFF",
  };
  std::mt19937 rng(20261213);
  int valid = 0;
  for (int round = 0; round < 1500; ++round) {
    std::vector<std::string> pieces;
    for (std::size_t n = rng() % 40; n > 0; --n) {
      if (rng() % 4 == 0) {
        pieces.emplace_back(rng() % 90, static_cast<char>('a' + rng() % 26));
      } else {
        pieces.emplace_back(kWhole[rng() % std::size(kWhole)]);
      }
    }
    if (rng() % 2 == 0) {
      const auto at = static_cast<std::ptrdiff_t>(rng() % (pieces.size() + 1));
      pieces.insert(pieces.begin() + at, kBroken[rng() % std::size(kBroken)]);
    }
    std::string text;
    for (const std::string& piece : pieces) text += piece;
    const bool expected = test::ReferenceUtf8(text);
    valid += expected ? 1 : 0;
    ASSERT_EQ(IsValidUtf8(text), expected) << "round " << round;
  }
  EXPECT_GT(valid, 300);  // both answers are well represented
  EXPECT_LT(valid, 1200);
}

TEST(Encoding, Windows1252BytesAndCodePointsRoundTrip) {
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<unsigned char>(b);
    EXPECT_EQ(Windows1252Byte(Windows1252CodePoint(byte)), byte) << b;
  }
  EXPECT_EQ(Windows1252CodePoint(0x80), U'\u20AC');
  EXPECT_EQ(Windows1252Byte(U'\u0416'), std::nullopt);  // Ж
}

TEST(Encoding, LogTextIsShownAsUtf8WhenValidElseAsWindows1252) {
  const struct {
    std::string bytes, shown;
  } kCases[] = {
      {"", ""},
      {"plain", "plain"},
      {"Kr\xc3\xbcger", "Kr\xc3\xbcger"},                                            // valid UTF-8 stays
      {"Kr\xfcger", "Kr\xc3\xbcger"},                                                // Latin-1 range
      {"\x80 \x93ok\x94 \x81", "\xe2\x82\xac \xe2\x80\x9cok\xe2\x80\x9d \xc2\x81"},  // the high table, C1 kept
      {"\xed\xa0\x80", "\xc3\xad\xc2\xa0\xe2\x82\xac"},                              // a surrogate is not UTF-8
      {"\xc0\xaf", "\xc3\x80\xc2\xaf"},                                              // nor an overlong form
      {"a\xc3\xbc\xfc", "a\xc3\x83\xc2\xbc\xc3\xbc"},  // one bad byte: the whole text is Windows-1252
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(DisplayUtf8(c.bytes), c.shown) << c.bytes;
    EXPECT_TRUE(IsValidUtf8(DisplayUtf8(c.bytes))) << c.bytes;
  }
  for (int b = 0; b < 256; ++b) EXPECT_TRUE(IsValidUtf8(DisplayUtf8(std::string(1, static_cast<char>(b))))) << b;
}

TEST(Encoding, ByteFormsOfTypedText) {
  const struct {
    std::string typed;
    std::vector<std::string> forms;
  } cases[] = {
      {"Kr\xC3\xBCger", {"Kr\xC3\xBCger", "Kr\xFCger"}},  // every character has a byte
      {"Zo\xC3\xAB \xE2\x82\xAC", {"Zo\xC3\xAB \xE2\x82\xAC", "Zo\xEB \x80"}},
      {"\xD0\x96\xD0\xB5\xD0\xBA\xD0\xB0", {"\xD0\x96\xD0\xB5\xD0\xBA\xD0\xB0"}},  // Жека: no byte for Ж
      {"Kr\xC3\xBC\xD0\x96", {"Kr\xC3\xBC\xD0\x96"}},                              // one character without a byte
      {"Bob", {"Bob"}},                                                            // pure ASCII
      {"   ", {"   "}},
      {"", {""}},
      {"Kr\xFCger", {"Kr\xFCger"}},  // not UTF-8: the bytes as given
  };
  for (const auto& c : cases) EXPECT_EQ(ByteFormsOf(c.typed), c.forms) << c.typed;
}

// A log of mixed encodings: names and messages in UTF-8 beside names and
// messages in Windows-1252, one Zoë in each.
const std::string kZhekaUtf8 = "\xD0\x96\xD0\xB5\xD0\xBA\xD0\xB0";  // Жека
const std::string kKrugerCp1252 = "Kr\xFCger";
const std::string kZoeUtf8 = "Zo\xC3\xAB";
const std::string kZoeCp1252 = "Zo\xEB";

std::string Say(const std::string& name, int id, const std::string& team, const std::string& message) {
  return Line("\"" + name + "<" + std::to_string(id) + "><STEAM_0:1:" + std::to_string(id) + "><" + team +
              ">\" say \"" + message + "\"");
}

std::string MixedLog() {
  return Log({
      Say(kZhekaUtf8, 1, "CT", "I am " + kZhekaUtf8),
      Say(kKrugerCp1252, 2, "TERRORIST", "I am " + kKrugerCp1252),
      Say("Bob", 3, "CT", "hi   Bob"),
      Say(kZoeUtf8, 4, "CT", "I am " + kZoeUtf8),
      Say(kZoeCp1252, 5, "TERRORIST", "I am " + kZoeCp1252),
  });
}

const std::string kZhekaLine = "(CT) " + kZhekaUtf8 + " say: I am " + kZhekaUtf8;
const std::string kKrugerLine = "(T) " + kKrugerCp1252 + " say: I am " + kKrugerCp1252;
const std::string kBobLine = "(CT) Bob say: hi   Bob";
const std::string kZoeUtf8Line = "(CT) " + kZoeUtf8 + " say: I am " + kZoeUtf8;
const std::string kZoeCp1252Line = "(T) " + kZoeCp1252 + " say: I am " + kZoeCp1252;

// What each typed text finds in the mixed log.
struct TypedCase {
  std::string typed;
  std::vector<std::string> selected;  // the chat of the players --select picks
  std::string playerInfoName;         // the name player-info shows ("": no such player)
  std::vector<std::string> found;     // the chat of all players, Find Word holding the text
  bool inChat;                        // the word search in chat mode
};

std::vector<TypedCase> TypedCases() {
  return {
      // A UTF-8 name in a log tainted by Windows-1252 bytes; Ж has no Windows-1252 byte.
      {kZhekaUtf8, {kZhekaLine}, kZhekaUtf8, {kZhekaLine}, true},
      // A Windows-1252 name typed in UTF-8.
      {"Kr\xC3\xBCger", {kKrugerLine}, kKrugerCp1252, {kKrugerLine}, true},
      // Both forms stand in the log: both players, and player-info takes the UTF-8 one.
      {"Zo\xC3\xAB", {kZoeUtf8Line, kZoeCp1252Line}, kZoeUtf8, {kZoeUtf8Line, kZoeCp1252Line}, true},
      // The log's own bytes, not UTF-8: used as given.
      {kZoeCp1252, {kZoeCp1252Line}, kZoeCp1252, {kZoeCp1252Line}, true},
      // Pure ASCII: a name is selected exactly, a word found in any letter case.
      {"Bob", {kBobLine}, "Bob", {kBobLine}, true},
      {"BOB", {}, "", {kBobLine}, true},
      {"Zo\xC3\x8B", {}, "", {}, false},  // ZoË: letter case folds for A-Z only, in both forms
      // Blanks count in Find Word; the word search trims them and finds everywhere.
      {"   ", {}, "", {kBobLine}, true},
      {"Gr\xC3\xBC\xC3\x9F", {}, "", {}, false},
  };
}

std::vector<std::string> AllPlayersChat(const std::string& log, const std::string& findWord) {
  PlayerList players;
  for (const char* name : {"Bob", "Kr\xFCger", "Zo\xC3\xAB", "Zo\xEB", "\xD0\x96\xD0\xB5\xD0\xBA\xD0\xB0"}) {
    players.Add(name);
  }
  players.SelectAll();
  ChatFilters filters;
  filters.findWord = findWord;
  std::vector<std::string> lines;
  DecodeChat(LogView(log), players, filters, lines, NoProgress());
  return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST(Encoding, TheCoreSearchesLookForEveryForm) {
  const std::string log = MixedLog();
  std::vector<std::string> all = AllPlayersChat(log, "");
  ASSERT_EQ(all.size(), 5u);
  for (const TypedCase& c : TypedCases()) {
    EXPECT_EQ(AllPlayersChat(log, c.typed), c.found) << c.typed;
    const std::string answer = c.inChat ? "Word Exists?: YES" : "Word Exists?: NO";
    EXPECT_EQ(SearchWordInLog(LogView(log), c.typed, 0, NoProgress(), false), answer) << c.typed;
    EXPECT_EQ(RunHitSearch(LogView(log), WordSearch(c.typed, 0), NoProgress(), 3, 1) > 0, answer == "Word Exists?: YES")
        << c.typed;
    // The result list search: the first line that holds a form.
    const Index first = FindInList(0, all, NoCaseNeedles(ByteFormsOf(c.typed)));
    if (c.found.empty()) {
      EXPECT_EQ(first, -1) << c.typed;
    } else {
      ASSERT_GE(first, 0) << c.typed;
      EXPECT_EQ(all[static_cast<std::size_t>(first)], c.found.front()) << c.typed;
    }
  }
}

// Every occurrence of either form is tested in the order of positions: a
// form that occurs only outside chat does not hide the other's occurrence.
TEST(Encoding, TheWordSearchTestsTheOccurrencesOfBothForms) {
  const std::string log = Log({
      Line("\"" + kKrugerCp1252 + "<2><STEAM_0:1:2><>\" connected, address \"1.2.3.4\""),
      Say("Bob", 3, "CT", "hello Kr\xC3\xBCger"),
  });
  const std::string typed = "KR\xC3\xBCGER";
  EXPECT_EQ(SearchWordInLog(LogView(log), typed, 0, NoProgress(), false), "Word Exists?: YES");
  EXPECT_EQ(SearchWordInLog(LogView(log), typed, 1, NoProgress(), false), "Word Exists?: NO");
}

TEST(Encoding, TheCommandsLookForEveryForm) {
  const std::string path = WriteTempFile("encoding/mixed.log", MixedLog());
  const test::CliResult players = RunCli({"players", path});
  EXPECT_EQ(players.status, 0);
  EXPECT_EQ(players.out, "Bob\n" + kKrugerCp1252 + "\n" + kZoeUtf8 + "\n" + kZoeCp1252 + "\n" + kZhekaUtf8 + "\n");
  for (const TypedCase& c : TypedCases()) {
    const test::CliResult select = RunCli({"chat", path, "--select", c.typed});
    EXPECT_EQ(select.status, 0) << c.typed;
    EXPECT_EQ(select.out, Joined(c.selected)) << c.typed;

    const test::CliResult info = RunCli({"player-info", path, c.typed});
    if (c.playerInfoName.empty()) {
      EXPECT_EQ(info.status, 1) << c.typed;
      EXPECT_EQ(info.err, "no such player: " + c.typed + "\n");
    } else {
      EXPECT_EQ(info.status, 0) << c.typed;
      EXPECT_EQ(info.out.substr(0, info.out.find('\n')), "Name:  \" " + c.playerInfoName + " \" , ") << c.typed;
    }

    const test::CliResult find = RunCli({"chat", path, "--select-all", "--find", c.typed});
    EXPECT_EQ(find.out, Joined(c.found)) << c.typed;

    const std::string answer = c.inChat ? "Word Exists?: YES\n" : "Word Exists?: NO\n";
    EXPECT_EQ(RunCli({"search", path, c.typed}).out, answer) << c.typed;
    const std::string preview = RunCli({"preview", path, "--word", c.typed}).out;
    EXPECT_TRUE(preview.ends_with("\n" + answer)) << c.typed << "\n" << preview;
  }
}

}  // namespace
}  // namespace quillet
