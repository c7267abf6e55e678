#include <gtest/gtest.h>

#include <random>

#include "reports/name_blocks.h"

namespace quillet {
namespace {

// A search through the marks must find what a search of the whole buffer
// finds, for the marked names and for any other.
void ExpectSameAnswers(const LogView& view, const QuotedNameBlocks& blocks, const std::vector<std::string>& queries) {
  for (const std::string& name : queries) {
    const NoCaseNeedle quoted("\"" + name);
    for (Pos from = 0; from <= view.Length() + 2; ++from) {
      for (const Pos before : {from, from + 1, from + 4, view.Length() + 1, view.Length() + 9}) {
        ASSERT_EQ(blocks.FindNoCase(view, quoted, from, before), view.FindNoCase(quoted, from, before))
            << "name \"" << name << "\" from " << from << " before " << before << " in " << view.text();
      }
    }
  }
}

TEST(QuotedNameBlocks, FindsWhatTheWholeBufferHolds) {
  // Names that begin one another, in other letter cases, bytes of both halves,
  // a name that holds a quote, quotes at the very end, and names around 16
  // bytes long that differ only at their 16th byte or after it.
  const std::string stem = "Fifteen bytes..";
  const std::vector<std::string> pieces = {"\"", "\"",       "\"",       "Ann",       "aNN",        "Anna",
                                           "b",  "Bo",       "bob",      "<",         ">",          "\n",
                                           " ",  "x",        "\xC3\xBC", "\xC3\x9C",  "Zz",         "\"\"",
                                           stem, stem + "!", stem + "?", stem + "!x", stem + "!X<", stem + "!y"};
  const std::vector<std::string> candidates = {"Ann", "anna", "B", "bob",      "BOB",       "\xC3\xBC", "zz",
                                               "",    "x\"",  " ", stem + "!", stem + "!X", stem + "?"};
  const std::vector<std::string> queries = {"Ann",      "ANNA",      "b",        "Bob", "\xC3\xBC", "\xC3\x9C",
                                            "Zz",       "x\"",       " ",        "",    "nobody",   "Annab",
                                            stem + "!", stem + "!x", stem + "?", stem};
  std::mt19937 rng(11);
  for (int round = 0; round < 150; ++round) {
    std::string text;
    for (std::size_t n = rng() % 60; n > 0; --n) text += pieces[rng() % pieces.size()];
    std::vector<std::string> names;
    for (const std::string& c : candidates) {
      if (rng() % 2 == 0) names.push_back(c);
    }
    const Pos blockBytes = std::vector<Pos>{1, 2, 5, 16, 64, QuotedNameBlocks::kBlockBytes}[rng() % 6];
    const std::size_t threads = 1 + rng() % 3;
    SCOPED_TRACE("blocks of " + std::to_string(blockBytes) + ", " + std::to_string(threads) + " threads");
    const LogView view(text);
    const QuotedNameBlocks blocks(view, names, blockBytes, threads);
    for (const std::string& q : queries) {
      bool named = false;
      for (const std::string& n : names) named = named || (!q.empty() && EqualNoCase(n, q));
      EXPECT_EQ((blocks.MarksOf(q) != nullptr), named) << q;
    }
    ExpectSameAnswers(view, blocks, queries);
  }
}

TEST(QuotedNameBlocks, ABufferOfManyBlocksAndTheMarksMemoryLimit) {
  // Ann stands in two blocks far apart; the other blocks are passed over.
  std::string text(300000, 'x');
  text.replace(1000, 5, "\"Ann<");
  text.replace(250000, 5, "\"aNn\"");
  text.replace(299998, 2, "\"A");
  const LogView view(text);
  {
    const QuotedNameBlocks blocks(view, {"Ann", "A"}, 4096);
    EXPECT_TRUE((blocks.MarksOf("ANN") != nullptr));
    const NoCaseNeedle quoted("\"Ann");
    EXPECT_EQ(blocks.FindNoCase(view, quoted, 1, view.Length() + 1), 1001);
    EXPECT_EQ(blocks.FindNoCase(view, quoted, 1002, view.Length() + 1), 250001);
    EXPECT_EQ(blocks.FindNoCase(view, quoted, 250002, view.Length() + 1), 0);
    EXPECT_EQ(blocks.FindNoCase(view, NoCaseNeedle("\"a"), 250002, view.Length() + 1), 299999);
  }
  {
    // The same first 16 bytes after a quote, twice in one block: the second
    // time its 17th byte makes a name the first did not.
    const std::string sixteen = "Sixteen bytes..!";
    const std::string t = "\"" + sixteen + "y\" \"" + sixteen + "X<1>\"";
    const LogView v(t);
    const QuotedNameBlocks blocks(v, {sixteen + "x"});
    EXPECT_EQ(blocks.FindNoCase(v, NoCaseNeedle("\"" + sixteen + "x"), 1, v.Length() + 1), 21);
  }
  {
    // One bit per byte for 2,000 names would take 75 MB: nothing is marked,
    // and the searches read the buffer.
    std::vector<std::string> names;
    for (int k = 0; k < 2000; ++k) names.push_back("Ann" + std::to_string(k));
    names.push_back("Ann");
    const QuotedNameBlocks blocks(view, names, 1);
    EXPECT_FALSE((blocks.MarksOf("Ann") != nullptr));
    EXPECT_EQ(blocks.FindNoCase(view, NoCaseNeedle("\"Ann"), 1002, view.Length() + 1), 250001);
  }
}

}  // namespace
}  // namespace quillet
