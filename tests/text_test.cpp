#include <gtest/gtest.h>

#include <random>

#include "test_util.h"
#include "text/log_view.h"
#include "text/token.h"

namespace quillet {
namespace walk_count {
// The bytes the walks have searched on this thread (log_view.cpp).
extern thread_local std::uint64_t bytesSearched;
}  // namespace walk_count

namespace {

TEST(NoCaseSearch, FindsEveryOccurrenceInAnyCase) {
  const std::string hay = "xx SAY say Say sAy sa y";
  const NoCaseNeedle needle("say");
  std::vector<std::size_t> hits;
  for (std::size_t at = needle.FindIn(hay, 0); at != std::string_view::npos; at = needle.FindIn(hay, at + 1)) {
    hits.push_back(at);
  }
  EXPECT_EQ(hits, (std::vector<std::size_t>{3, 7, 11, 15}));
}

TEST(NoCaseSearch, FoldsAsciiOnly) {
  // 0xC9 (É in Windows-1252) and 0xE9 (é) are different bytes.
  EXPECT_FALSE(test::ContainsNoCase("caf\xC9", "caf\xE9"));
  EXPECT_TRUE(test::ContainsNoCase("CAF\xE9", "caf\xE9"));
  EXPECT_TRUE(test::ContainsNoCase("[x]", "[X]"));
  EXPECT_FALSE(test::ContainsNoCase("@", "`"));  // 0x40 and 0x60 are not letters
  EXPECT_TRUE(EqualNoCase("Log File STARTED", "log file started"));
}

// The first folded match at or after `from`, one position at a time.
std::size_t NaiveFindNoCase(std::string_view hay, std::string_view needle, std::size_t from) {
  for (std::size_t i = from; i + needle.size() <= hay.size(); ++i) {
    if (EqualNoCase(hay.substr(i, needle.size()), needle)) return i;
  }
  return std::string_view::npos;
}

TEST(NoCaseSearch, AgreesWithANaiveSearchOnRandomText) {
  std::mt19937 rng(7);
  const std::string alphabet = "sSaAyY_\" <>\n";
  for (int round = 0; round < 200; ++round) {
    std::string hay(static_cast<std::size_t>(rng() % 300), ' ');
    for (char& c : hay) c = alphabet[rng() % alphabet.size()];
    std::string needle(1 + rng() % 4, ' ');
    for (char& c : needle) c = alphabet[rng() % alphabet.size()];
    const NoCaseNeedle prepared(needle);
    for (std::size_t from = 0; from <= hay.size(); from += 7) {
      ASSERT_EQ(prepared.FindIn(hay, from), NaiveFindNoCase(hay, needle, from))
          << "needle '" << needle << "' from " << from;
    }
  }
}

TEST(NoCaseSearch, AgreesWithANaiveSearchOnLongTextsAndNeedles) {
  // Texts long enough for the 32-byte blocks, needles of every length up to
  // a whole phrase, bytes above 127, letters in both cases, and bytes that
  // differ only in the bit that tells a letter's cases apart but are no
  // letters ('@' and '`', '[' and '{', 0xC9 and 0xE9).
  std::mt19937 rng(1213);
  const std::string alphabet = "kKiIlLeEdD \"\n<>_:\xC3\x9C\xFC@`[{\xC9\xE9";
  for (int round = 0; round < 400; ++round) {
    std::string hay(static_cast<std::size_t>(rng() % 3000), ' ');
    for (char& c : hay) c = alphabet[rng() % alphabet.size()];
    std::string needle(1 + rng() % 12, ' ');
    for (char& c : needle) c = alphabet[rng() % alphabet.size()];
    if (round % 3 == 0 && hay.size() > 100) {  // plant it, in another case, near the end
      std::string planted = needle;
      for (char& c : planted) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
      hay.replace(hay.size() - planted.size() - rng() % 40, planted.size(), planted);
    }
    const NoCaseNeedle prepared(needle);
    for (std::size_t from = 0; from <= hay.size(); from += 1 + rng() % 97) {
      ASSERT_EQ(prepared.FindIn(hay, from), NaiveFindNoCase(hay, needle, from))
          << "needle '" << needle << "' from " << from;
    }
  }
}

TEST(LogView, PositionsAreOneBasedAndClipped) {
  const LogView v("abc<def\"");
  EXPECT_EQ(v.At(1), 'a');
  EXPECT_EQ(v.At(0), '\0');
  EXPECT_EQ(v.At(9), '\0');
  EXPECT_EQ(v.Mid(3, 3), "c<d");
  EXPECT_EQ(v.Mid(-1, 3), "a");
  EXPECT_EQ(v.Mid(7, 10), "f\"");
  EXPECT_EQ(v.Range(5, 4), "");
  EXPECT_TRUE(v.WindowIs(4, "<def"));
  EXPECT_FALSE(v.WindowIs(0, "abc"));   // begins before the buffer
  EXPECT_FALSE(v.WindowIs(7, "f\"x"));  // ends after it
  EXPECT_EQ(v.Find("def", 1), 5);
  EXPECT_EQ(v.Find("def", 6), 0);
  EXPECT_EQ(v.FindNoCase(NoCaseNeedle("DEF"), 1), 5);
}

TEST(LogView, WalksStopAtTheVirtualEnds) {
  const LogView v("ab<cd<ef");
  EXPECT_EQ(v.WalkBackTo('<', 3), 3);  // a "<" at the start position itself
  EXPECT_EQ(v.WalkBackTo('<', 5), 3);
  EXPECT_EQ(v.WalkBackTo('<', 8), 6);
  EXPECT_EQ(v.WalkBackTo('<', 100), 6);  // beyond the end: from the last character
  EXPECT_EQ(v.WalkBackTo('<', 2), 0);    // none before: the virtual position 0
  EXPECT_EQ(v.WalkBackTo('<', 0), 0);
  EXPECT_EQ(v.WalkBackTo('<', -5), 0);
  EXPECT_EQ(v.WalkForwardTo('"', 1), 9);  // none after: length + 1
  EXPECT_EQ(v.WalkForwardTo('<', 4), 6);
}

TEST(LogView, RememberedWalksGiveTheSameAnswersAsFreshOnes) {
  std::mt19937 rng(11);
  std::string text(2000, 'x');
  for (char& c : text) c = "x<\"y"[rng() % 4 == 0 ? rng() % 4 : 0];
  const LogView remembered(text);
  Pos from = 1;
  for (int i = 0; i < 3000; ++i) {
    from += static_cast<Pos>(rng() % 5) - 1;  // mostly forward, sometimes back
    const LogView fresh(text);
    ASSERT_EQ(remembered.WalkBackTo('<', from), fresh.WalkBackTo('<', from)) << from;
    ASSERT_EQ(remembered.WalkForwardTo('"', from), fresh.WalkForwardTo('"', from)) << from;
  }
}

// A stretch with no "<" or quote costs one pass of the walks, not one per hit,
// whatever the order of the sequences of walks: one running ahead of the
// other, both backward and forward, and two tokens split per hit.
TEST(LogView, WalksReadAStretchWithoutTheirCharacterOnce) {
  constexpr Pos kSize = 4 << 20;
  constexpr Pos kStep = 100;    // between hits
  constexpr Pos kAhead = 5000;  // one sequence runs this far ahead of the other
  const std::string text(static_cast<std::size_t>(kSize), 'x');
  const LogView buf(text);
  const std::uint64_t before = walk_count::bytesSearched;
  for (Pos h = 1; h + kAhead <= kSize; h += kStep) {
    ASSERT_EQ(buf.WalkBackTo('<', h + kAhead), 0);
    ASSERT_EQ(buf.WalkBackTo('<', h), 0);
    ASSERT_EQ(buf.WalkForwardTo('"', h + kAhead), kSize + 1);
    ASSERT_EQ(buf.WalkForwardTo('"', h), kSize + 1);
  }
  EXPECT_LE(walk_count::bytesSearched - before, 3u * kSize);

  // A speaker's token and a target's token per line, neither with a "<".
  std::string lines;
  while (lines.size() < static_cast<std::size_t>(kSize))
    lines += "\"speaker\" tells \"target\" xxxxxxxxxxxxxxxxxxxxxxxx\n";
  const LogView chat(lines);
  const std::uint64_t start = walk_count::bytesSearched;
  for (Pos line = 1; line + 50 <= chat.Length(); line += 50) {
    ASSERT_EQ(TokenAt(chat, line + 8).name, "speaker");
    ASSERT_EQ(TokenAt(chat, line + 23).name, "target");
  }
  EXPECT_LE(walk_count::bytesSearched - start, 3u * lines.size());
}

TEST(TextHelpers, TrimRemovesBlanksOnly) {
  EXPECT_EQ(TrimBlanks("  a b  "), "a b");
  EXPECT_EQ(TrimBlanks("   "), "");
  EXPECT_EQ(TrimBlanks("\ta\t"), "\ta\t");
  EXPECT_EQ(NumberText(-12), "-12");
}

}  // namespace
}  // namespace quillet
