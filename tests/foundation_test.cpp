// The shared search helpers of the buffer and the lists, and the player list.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "logio/file_io.h"
#include "test_util.h"
#include "text/log_view.h"
#include "text/player_list.h"

namespace quillet {
namespace {

using Items = std::vector<std::string>;

// WalkBackTo counts positions from 1. It returns the last position at or before the start that
// holds the character, or 0 when none does. A start below 1 gives 0, and a start past the end
// begins the walk at the last character.
TEST(WalkBackToTag, FindsTheLastTagOpeningAtOrBeforeTheStart) {
  //                 12345678
  const LogView buf("ab<cd<ef");
  struct Case {
    Pos start;
    Pos expected;
  };
  // Traced on the buffer: from 5 the walk passes 'd' at 5 and 'c' at 4 and stops on the '<' at 3.
  // From 2 it passes 'b' and 'a', finds nothing and gives 0.
  const Case cases[] = {
      {6, 6},                                              // a "<" at the start is the answer
      {8, 6},    {7, 6}, {5, 3},  {4, 3}, {3, 3}, {2, 0},  // nothing before: the virtual position 0
      {1, 0},    {0, 0}, {-5, 0}, {9, 6},                  // beyond the end the walk starts at the last character
      {1000, 6},
  };
  for (const Case& c : cases) EXPECT_EQ(buf.WalkBackTo('<', c.start), c.expected) << "start " << c.start;
  // A view with no match gives 0. So does an empty view, even with a start past its end. A lone
  // "<" searched from 1 gives 1.
  EXPECT_EQ(LogView("no tags here").WalkBackTo('<', 12), 0);
  EXPECT_EQ(LogView("").WalkBackTo('<', 1), 0);
  EXPECT_EQ(LogView("<").WalkBackTo('<', 1), 1);
}

TEST(WalkBackToTag, OnAPlayerLineFindsTheFieldsOfTheToken) {
  // Counted from 1, the quoted token starts at 26 after the 25-character time prefix. So Oldname
  // fills 27 to 33 and the '<' of "<CT>" sits at 50.
  const std::string line = "L 10/18/2007 - 16:42:00: \"Oldname<12><1234567890><CT>\" changed name to \"Player\"";
  const LogView buf(line);
  // The last digit of the user id is at 36; its "<" at 34.
  EXPECT_EQ(buf.At(36), '2');
  EXPECT_EQ(buf.WalkBackTo('<', 36), 34);
  EXPECT_EQ(buf.WalkBackTo('<', 53), 50);  // "<CT>"
  EXPECT_EQ(buf.WalkBackTo('<', 33), 0);   // the name holds no "<"
}

// FindInList scans from the start index and returns the first index whose item contains the text,
// or -1 when no item from there does.
TEST(FindInList, FindsTheFirstItemContainingTheTextFromTheStart) {
  const Items list = {"xabcx", "ABC", "zzz", "abc", "caf\xC9"};
  struct Case {
    Index start;
    const char* text;
    bool exactCase;
    Index expected;
  };
  // Traced: {2, "abc", true} skips "zzz" at 2 and hits "abc" at 3, while {1, "bc", false} already
  // matches the folded "ABC" at 1. The list holds 5 items, so a start of 5 equals the count.
  const Case cases[] = {
      {0, "ABC", false, 0},  // letter case ignored: ABC is in xabcx
      {0, "ABC", true, 1},   // exact: only the item ABC holds it
      {2, "abc", true, 3},       {2, "ABC", false, 3}, {1, "bc", false, 1}, {0, "q", false, -1},
      {0, "caf\xE9", false, -1},                                            // only ASCII letters fold
      {0, "CAF\xC9", false, 4},  {0, "", false, 0},                         // an empty text is in every item
      {3, "", true, 3},          {4, "", true, 4},     {5, "", false, -1},  // a start equal to the count looks at
                                                                            // nothing
      {6, "abc", false, -1},                                                // and one beyond it neither
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindInList(c.start, list, c.text, c.exactCase), c.expected)
        << "start " << c.start << " text " << c.text << " exact " << c.exactCase;
  }
  // An empty list gives -1 even for the empty text, which would otherwise match at the start.
  EXPECT_EQ(FindInList(0, {}, "", false), -1);
  EXPECT_EQ(FindInList(0, {}, "a", true), -1);
}

// IsNotInList compares whole items byte for byte, case included. A prefix, a change of case or a
// trailing space is not a match, while an empty item does match the empty text.
TEST(IsNotInList, TrueOnlyWhenNoItemEqualsTheText) {
  EXPECT_TRUE(IsNotInList({}, "anything"));
  EXPECT_TRUE(IsNotInList({}, ""));
  const Items list = {"Bob", "ak47", ""};
  EXPECT_FALSE(IsNotInList(list, "Bob"));
  EXPECT_FALSE(IsNotInList(list, "ak47"));
  EXPECT_FALSE(IsNotInList(list, ""));
  EXPECT_TRUE(IsNotInList(list, "bob"));
  EXPECT_TRUE(IsNotInList(list, "ak4"));
  EXPECT_TRUE(IsNotInList(list, "Bob "));
}

// FileNameOf treats '/' and '\\' alike and keeps only what follows the last one. A path ending in
// either separator, or the empty path, gives the empty name.
TEST(FileNameOf, TakesTheTextAfterTheLastSeparatorOfEitherKind) {
  struct Case {
    const char* path;
    const char* expected;
  };
  const Case cases[] = {
      {"C:\\logs\\L1018000.log", "L1018000.log"},
      {"/srv/hlds/cstrike/logs/L1018000.log", "L1018000.log"},
      {"L1018000.log", "L1018000.log"},
      {"C:\\logs\\", ""},
      {"/tmp/", ""},
      {"", ""},
      {"a/b\\c.log", "c.log"},
      {"a\\b/c.log", "c.log"},
      {"/", ""},
      {"dir/.hidden.log", ".hidden.log"},
      {"logs/na me \xC9.log", "na me \xC9.log"},
  };
  for (const Case& c : cases) EXPECT_EQ(FileNameOf(c.path), c.expected) << c.path;
}

// Builds the list one Add at a time, so the order returned is the one Add keeps, whatever order
// the names come in.
Items SortedThroughTheList(const Items& names) {
  PlayerList list;
  for (const std::string& n : names) list.Add(n);
  return list.items();
}

TEST(PlayerList, SortsWithFoldedLettersAndRawBytesAsTieBreak) {
  // Folded, "Bob" and "bob" tie, and the raw bytes put 'B' (0x42) before 'b' (0x62). "Bobby"
  // follows as the longer string with the same start, and '_' (0x5F) sorts before the folded 'a'.
  const Items expected = {"_x", "Ann", "Bob", "bob", "Bobby"};
  Items names = expected;
  // next_permutation steps through orders in ascending order, so starting from the sorted names
  // the loop visits all 120 orders of the five names.
  std::sort(names.begin(), names.end());
  do {
    EXPECT_EQ(SortedThroughTheList(names), expected);
  } while (std::next_permutation(names.begin(), names.end()));
}

TEST(PlayerList, SortsPunctuationAndHighBytesAsUnsignedBytes) {
  // "[" (0x5B) and "_" (0x5F) sort before the folded letters (0x61..), "{"
  // (0x7B) after them, and bytes from 0x80 up after everything ASCII.
  const Items expected = {" lead",
                          "-=AcE=-",
                          "1st",
                          "[CLAN] x",
                          "_x",
                          "ann",
                          "ANNA",
                          "Zed",
                          "zed",
                          "{LT} Rafa",
                          "\xC3\x91"
                          "and\xC3\xBA",
                          "\xC9mile"};
  Items shuffled = expected;
  // A fixed seed gives the same twenty shuffles on every run.
  std::mt19937 rng(3);
  for (int round = 0; round < 20; ++round) {
    std::shuffle(shuffled.begin(), shuffled.end(), rng);
    ASSERT_EQ(SortedThroughTheList(shuffled), expected);
  }
}

TEST(PlayerList, AddGivesTheSortedIndexAndSelectionFollowsTheItem) {
  PlayerList list;
  // Add returns the index the new name took in the sorted items.
  EXPECT_EQ(list.Add("Bob"), 0u);
  list.SetSelected(0, true);
  // Ann goes in at 0 and moves Bob to 1. Zed then lands at 2, and bob lands at 2 between Bob and
  // Zed, pushing Zed to 3.
  EXPECT_EQ(list.Add("Ann"), 0u);
  EXPECT_EQ(list.Add("Zed"), 2u);
  EXPECT_EQ(list.Add("bob"), 2u);  // after Bob
  ASSERT_EQ(list.items(), (Items{"Ann", "Bob", "bob", "Zed"}));
  EXPECT_FALSE(list.IsSelected(0));
  EXPECT_TRUE(list.IsSelected(1));  // Bob kept its selection when Ann came before it
  EXPECT_FALSE(list.IsSelected(2));
  EXPECT_TRUE(list.AnySelected());
  list.SelectAll();
  for (std::size_t i = 0; i < list.size(); ++i) EXPECT_TRUE(list.IsSelected(i));
  list.ClearSelection();
  EXPECT_FALSE(list.AnySelected());
  // After Clear nothing is found: IndexOf gives -1, and no item is a prefix of "Bobby", though Bob
  // was one before.
  list.Clear();
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(list.IndexOf("Bob"), -1);
  EXPECT_FALSE(list.AnyItemBegins("Bobby"));
}

TEST(PlayerList, IndexOfAndPrefixTestAgreeWithThePlainListFunctionsOnRandomLists) {
  std::mt19937 rng(11);
  const std::string alphabet = "aAbB<_ \xE9";
  // Random text of 0 to maxLen bytes drawn from the alphabet, which mixes letter cases, the '<' of
  // tokens, '_', a space and a byte at or above 0x80.
  auto randomText = [&](std::size_t maxLen) {
    std::string s(rng() % (maxLen + 1), ' ');
    for (char& c : s) c = alphabet[rng() % alphabet.size()];
    return s;
  };
  for (int round = 0; round < 300; ++round) {
    PlayerList list;
    // Up to 11 random names, so duplicates and empty names can occur.
    const int count = static_cast<int>(rng() % 12);
    for (int i = 0; i < count; ++i) list.Add(randomText(4));
    const Items& items = list.items();
    ASSERT_TRUE(std::is_sorted(items.begin(), items.end(),
                               [](const std::string& a, const std::string& b) { return PlayerOrderLess(a, b); }));
    for (int probe = 0; probe < 30; ++probe) {
      // Every third probe reuses an existing item when there is one, so hits are common rather
      // than left to chance.
      const std::string text = (probe % 3 == 0 && !items.empty()) ? items[rng() % items.size()] : randomText(6);
      ASSERT_EQ(list.IndexOf(text), test::ListIndexOf(items, text)) << "text '" << text << "'";
      // Contains agrees with plain membership, except that the empty text is never contained, even
      // when an empty name is in the list.
      ASSERT_EQ(list.Contains(text), !IsNotInList(items, text) && !text.empty());
      // AnyItemBegins(text) is true when some whole item is a prefix of the text. An empty item is
      // a prefix of every text.
      const bool begins = std::any_of(items.begin(), items.end(), [&](const std::string& item) {
        return text.compare(0, item.size(), item) == 0 && item.size() <= text.size();
      });
      ASSERT_EQ(list.AnyItemBegins(text), begins) << "text '" << text << "'";
    }
  }
}

TEST(ExactSearch, AgreesWithTheStandardSearchOnRandomText) {
  std::mt19937 rng(5);
  const std::string alphabet = "kKilLed \"<>\n_";
  for (int round = 0; round < 300; ++round) {
    // The haystack has 0 to 299 bytes and the needle 0 to 5, so empty needles and empty haystacks
    // both occur.
    std::string hay(static_cast<std::size_t>(rng() % 300), ' ');
    for (char& c : hay) c = alphabet[rng() % alphabet.size()];
    std::string needle(rng() % 6, ' ');
    for (char& c : needle) c = alphabet[rng() % alphabet.size()];
    // The start runs in steps of 5 up to one past the end. Beyond the size FindExactIn gives npos;
    // at the size an empty needle is found there, as std::string::find does.
    for (std::size_t from = 0; from <= hay.size() + 1; from += 5) {
      ASSERT_EQ(FindExactIn(hay, needle, from), from > hay.size() ? std::string::npos : hay.find(needle, from))
          << "needle '" << needle << "' from " << from;
    }
    const LogView view(hay);
    if (!needle.empty()) {
      // LogView::Find counts positions from 1 and gives 0 for no match. Restarting at p + 1 also
      // reaches overlapping matches, and each must be the first match std::string::find sees from
      // p - 1.
      for (Pos p = view.Find(needle, 1); p != 0; p = view.Find(needle, p + 1)) {
        ASSERT_TRUE(view.WindowIs(p, needle));
        ASSERT_EQ(static_cast<std::size_t>(p - 1), hay.find(needle, static_cast<std::size_t>(p - 1)));
      }
    }
  }
  // The needle needs a space on both sides. The first match, at 0-based 1, is position 2.
  // Searching from 3, the last "killed" matches only once a trailing space follows it: 0-based 10,
  // position 11.
  EXPECT_EQ(LogView("a killed b killed").Find(" killed ", 1), 2);
  EXPECT_EQ(LogView("a killed b killed").Find(" killed ", 3), 0);
  EXPECT_EQ(LogView("a killed b killed ").Find(" killed ", 3), 11);
}

}  // namespace
}  // namespace quillet
