#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "preview/preview.h"
#include "scan_as_read.h"
#include "test_util.h"

namespace quillet {
namespace {

using test::Line;
using test::Log;
using test::RecordingProgress;

constexpr std::string_view kYes = "Word Exists?: YES";
constexpr std::string_view kNo = "Word Exists?: NO";

std::string Search(const std::string& text, std::string_view word, int mode) {
  return SearchWordInLog(LogView(text), word, mode, NoProgress(), true);
}

const std::string kSay = "L 10/18/2007 - 16:41:05: \"Lobo<3><STEAM_0:1:1234><CT>\" say \"nice shot\"";
const std::string kTsay =
    "L 10/18/2007 - 16:42:30: \"Admin<1><STEAM_0:0:5678><>\" triggered \"amx_tsay\" (text \"hello\")";
const std::string kServerSay = "L 10/18/2007 - 16:43:00: Server say \"restart in 10\"";

TEST(WordSearch, WorkedExamplesFindTheirAnchorQuote) {
  struct Case {
    std::string line;
    std::string word;
    int mode;
    Pos at, anchor;
    Pos windowStart, windowEnd;
    std::string window;
  };
  const std::vector<Case> cases = {
      {kSay, "shot", 0, 66, 60, 54, 60, "\" say \""},
      {kTsay, "hello", 0, 83, 82, 65, 74, "\"amx_tsay\""},
      {kServerSay, "restart", 0, 38, 37, 24, 37, ": Server say \""},
      {kSay, "Lobo", 1, 27, 54, 50, 54, "<CT>\""},
  };
  for (const Case& c : cases) {
    const LogView v(c.line);
    const NoCaseNeedle needle(c.word);
    ASSERT_EQ(v.FindNoCase(needle, 1), c.at) << c.word;
    EXPECT_EQ(c.mode == 0 ? v.WalkBackTo('"', c.at) : v.WalkForwardTo('"', c.at), c.anchor) << c.word;
    EXPECT_EQ(v.Range(c.windowStart, c.windowEnd), c.window) << c.word;
    EXPECT_TRUE(c.mode == 0 ? InChatMessage(v, c.at) : InTeamPlayerToken(v, c.at)) << c.word;
    EXPECT_EQ(Search(c.line, c.word, c.mode), kYes) << c.word;
  }
}

// A text, a word and the answer label the search ends with.
struct AnswerCase {
  const char* what;
  std::string text;
  std::string word;
  std::string_view answer;
};

TEST(WordSearch, ChatModeTests) {
  const std::string lobo = "\"Lobo<3><STEAM_0:1:1234><CT>\"";
  const std::string admin = "\"Admin<1><STEAM_0:0:5678><>\"";
  const std::vector<AnswerCase> cases = {
      {"the word in any letter case", Log({Line(lobo + " say \"Hello all\"")}), "hELLo", kYes},
      {"say_team passes by its own test", Log({Line(lobo + " say_team \"rush b\"")}), "rush", kYes},
      {"amx_csay", Log({Line(admin + " triggered \"amx_csay\" (text \"map soon\")")}), "soon", kYes},
      // The 9 characters after amx_psay's closing quote are " (target ": the
      // test passes for a word in the target's token, not in the message.
      {"amx_psay: the target passes",
       Log({Line(admin + " triggered \"amx_psay\" (target \"Zed<2><STEAM_0:1:9><CT>\") (text \"psst\")")}), "zed",
       kYes},
      {"amx_psay: the message fails",
       Log({Line(admin + " triggered \"amx_psay\" (target \"Zed<2><STEAM_0:1:9><CT>\") (text \"psst\")")}), "psst",
       kNo},
      {"amx_chat", Log({Line(admin + " triggered \"amx_chat\" (text \"admins\")")}), "admins", kYes},
      {"say compared exactly", Log({Line(lobo + " SAY \"hello\"")}), "hello", kNo},
      {"amx command compared exactly", Log({Line(admin + " triggered \"AMX_TSAY\" (text \"hello\")")}), "hello", kNo},
      {"server say in any case", Log({Line("SERVER SAY \"restart\"")}), "restart", kYes},
      {"only in the speaker's name", Log({Line(lobo + " say \"hi\"")}), "lobo", kNo},
      {"name first, then a message", Log({Line(lobo + " say \"hi\""), Line(lobo + " say \"I am lobo\"")}), "lobo",
       kYes},
      {"not chat at all", Log({Line(lobo + " killed \"Ana<4><STEAM_0:0:77><TERRORIST>\" with \"ak47\"")}), "ak47", kNo},
      {"a word of blanks answers at the first message", Log({Line(lobo + " say \"hi\"")}), "   ", kYes},
      {"a word of blanks without chat", Log({Line(lobo + " killed x")}), " ", kNo},
      {"empty buffer", "", "hi", kNo},
      {"a window that starts at position 1", "\" say \"x", "x", kYes},
      {"a window that would start before position 1", " say \"x", "x", kNo},
  };
  for (const AnswerCase& c : cases) {
    EXPECT_EQ(Search(c.text, c.word, 0), c.answer) << c.what;
  }
}

TEST(WordSearch, ChatModeReachesBack150Positions) {
  const std::string head = Line("\"Lobo<3><STEAM_0:1:1234><CT>\" say \"");
  // The word 150 positions after the message's opening quote still finds it;
  // 151 positions after, the occurrence fails.
  EXPECT_EQ(Search(head + std::string(149, 'x') + "zzz\"", "zzz", 0), kYes);
  EXPECT_EQ(Search(head + std::string(150, 'x') + "zzz\"", "zzz", 0), kNo);
  const std::string far = head + std::string(150, 'x') + "zzz";
  const LogView v(far);
  const Pos at = v.Find("zzz", 1);
  EXPECT_EQ(at - v.WalkBackTo('"', at), 151);
}

TEST(WordSearch, PlayerModeNeedsAnExactTeamTagWithinReach) {
  const std::vector<AnswerCase> cases = {
      {"CT", Log({Line("\"Lobo<3><STEAM_0:1:1234><CT>\" say \"hi\"")}), "lobo", kYes},
      {"terrorist, word in the id", Log({Line("\"Ana<4><STEAM_0:0:77><TERRORIST>\" say \"hi\"")}), "0:77", kYes},
      {"spectator", Log({Line("\"Zed<5><STEAM_0:1:99><SPECTATOR>\" say \"hi\"")}), "zed", kYes},
      {"lower-case ct", Log({Line("\"Lobo<3><STEAM_0:1:1234><ct>\" say \"hi\"")}), "lobo", kNo},
      {"no team yet", Log({Line("\"Lobo<3><STEAM_0:1:1234><>\" say \"hi\"")}), "lobo", kNo},
      {"a word in the last line without quotes", Log({Line("Log file closed")}), "closed", kNo},
      {"a word of blanks inside a team token", Log({Line("\"A B<3><STEAM_0:1:1234><CT>\" say \"hi\"")}), " ", kYes},
      {"a chat message does not pass", Log({Line("\"Lobo<3><STEAM_0:1:1234><CT>\" say \"hi\"")}), "hi", kNo},
  };
  for (const AnswerCase& c : cases) {
    EXPECT_EQ(Search(c.text, c.word, 1), c.answer) << c.what;
  }
  // The closing quote 150 positions after the word is in reach, 151 is not.
  const std::string tail = "<3><STEAM_0:1:1234><CT>\"";
  const auto token = [&](std::size_t nameTail) { return "\"zzz" + std::string(nameTail, 'x') + tail; };
  const std::size_t reach150 = 150 - 3 - tail.size() + 1;
  EXPECT_EQ(Search(token(reach150), "zzz", 1), kYes);
  EXPECT_EQ(Search(token(reach150 + 1), "zzz", 1), kNo);
  ASSERT_EQ(LogView(token(reach150)).WalkForwardTo('"', 2), 2 + 150);
}

TEST(WordSearch, NoModeChosenAnswersNo) {
  const std::string text = Log({Line("\"Lobo<3><STEAM_0:1:1234><CT>\" say \"hi\"")});
  EXPECT_EQ(Search(text, "hi", -1), kNo);
  EXPECT_EQ(Search(text, "lobo", 5), kNo);
  EXPECT_EQ(Search(text, "absent", -1), kNo);
}

TEST(WordSearch, ProgressWhenItOwnsTheDialog) {
  // The first occurrence at 5000 passes player mode.
  const std::string text = std::string(4999, '.') + "word<1><STEAM_0:0:1><CT>\"";
  RecordingProgress progress;
  EXPECT_EQ(SearchWordInLog(LogView(text), " word ", 1, progress, true), kYes);
  EXPECT_EQ(progress.begins_, 1);
  EXPECT_EQ(progress.maximum_, static_cast<double>(text.size()));
  EXPECT_EQ(progress.last_, "Searching Player 5000");
  EXPECT_EQ(progress.lastValue_, 5000);
  EXPECT_EQ(progress.ends_, 1);

  // Running out of occurrences shows position 0; the typed mode text is trimmed.
  RecordingProgress none;
  EXPECT_EQ(SearchWordInLog(LogView(text), "absent", -1, none, true, kWordAnswerDesign, "  Chatt "), kNo);
  EXPECT_EQ(none.last_, "Searching Chatt 0");
  EXPECT_EQ(none.shows_, 1);

  // Inside the preview it neither sets up, writes nor ends the dialog.
  RecordingProgress inside;
  EXPECT_EQ(SearchWordInLog(LogView(text), "word", 0, inside, false), kNo);
  EXPECT_EQ(inside.begins_ + inside.shows_ + inside.ends_, 0);
  EXPECT_EQ(inside.yields_, 2);
}

TEST(WordSearch, CancelRightAfterTheYieldKeepsTheAnswer) {
  // Two occurrences that both fail: the press taken in at the second step's
  // yield ends the search before its search and caption.
  const std::string text = Log({Line("\"Lobo<3><STEAM_0:1:1234><CT>\" killed lobo")});
  RecordingProgress progress(1);
  EXPECT_EQ(SearchWordInLog(LogView(text), "lobo", 0, progress, true, "Word Exists?: YES"), "Word Exists?: YES");
  EXPECT_EQ(progress.shows_, 1);
  EXPECT_EQ(progress.yields_, 2);
  EXPECT_EQ(progress.ends_, 1);
}

// The search run as the log is read, each part testing its own
// occurrences: the same answer as the search in order, wherever the parts
// start and the steps end, with the bytes behind the scan given up (and
// bytes not in yet) holding chat openings that any test reaching them would
// pass. The texts put occurrences and anchors in reach and just out of it,
// and the parts start shortly before occurrences.
TEST(WordSearch, TheScanWhileReadAnswersAsTheSearch) {
  const std::vector<std::string> pieces = {"\"Lobo<3><STEAM_0:1:1234><CT>\" say \"",
                                           "\" say_team \"",
                                           "\"amx_psay\" (target \"",
                                           "\"amx_chat\"",
                                           ": server SAY \"",
                                           "<TERRORIST>\"",
                                           "<CT>\"",
                                           "<SPECTATOR>\"",
                                           "\"",
                                           "\n",
                                           " ",
                                           "zed",
                                           "ZeD",
                                           "z",
                                           "\xdcnter",
                                           "\xc3\x9cnter",
                                           std::string(60, '.'),
                                           std::string(149, 'x'),
                                           std::string(150, 'y')};
  // Long stretches of plain text, so that parts reach past the tests' reach.
  const std::string plain(120, '-');
  const std::vector<std::string> words = {"zed", "z", "ed\"", "\u00dcnter", "  ", "Lobo", "say"};
  std::mt19937 rng(20261214);
  int yes = 0;
  for (int round = 0; round < 600; ++round) {
    std::string text;
    for (int n = static_cast<int>(rng() % 30); n > 0; --n) {
      text += rng() % 3 == 0 ? pieces[rng() % pieces.size()] : plain;
    }
    const std::string& word = words[rng() % words.size()];
    const int mode = static_cast<int>(rng() % 3) - (round % 7 == 0 ? 1 : 0);
    const bool found = Search(text, word, mode) == kYes;
    yes += found;
    const std::vector<Pos> at = test::Occurrences(text, TrimBlanks(word));
    for (int cut = 0; cut < 6; ++cut) {
      std::vector<Pos> starts = {1};
      for (std::size_t n = rng() % 4; n > 0; --n) {
        const Pos near = at.empty() ? 1 + static_cast<Pos>(rng() % (text.size() + 1)) : at[rng() % at.size()];
        starts.push_back(std::max<Pos>(1, near - static_cast<Pos>(rng() % 175)));
      }
      std::sort(starts.begin(), starts.end());
      WordSearchScan scan(word, mode);
      test::ScanAsRead(
          scan, text, text.size(), starts, [&](std::size_t n) { return rng() % n; }, "\" say \"<CT>\"");
      ASSERT_EQ(scan.Found(), found) << "round " << round << ", word " << word << ", mode " << mode << "\n" << text;
    }
  }
  EXPECT_GT(yes, 30);
  EXPECT_LT(yes, 500);
}

}  // namespace
}  // namespace quillet
