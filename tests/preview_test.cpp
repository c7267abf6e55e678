/*
 * Checks PreviewLog, which counts chat and admin phrases in a log buffer in thirteen progress
 * steps and can also search for one word. Results are compared as captions: seven chat counts,
 * four YES/NO entity flags, the admin command lines and a character count. A randomized test
 * checks these against one case-insensitive search per phrase. It also checks them against
 * PreviewScan fed the same text in pieces. The last tests check that FindCharBatch, plain and with
 * two byte sets, returns the same positions as stepping with FindChar.
 */
#include "preview/preview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "scan_as_read.h"
#include "test_util.h"

namespace quillet {
namespace {

using test::Line;
using test::Log;
using test::RecordingProgress;

// An empty word means no word search, so the answer caption stays bare.
PreviewResult Preview(const std::string& text, std::string_view word = "", SearchMode mode = SearchMode::Chat) {
  return PreviewLog(LogView(text), word, mode, NoProgress());
}

// Chat captions come first, then entity captions, so indices 0 to 6 are chat and 7 to 10 are
// entities. Case::index below uses that order.
std::vector<std::string> Captions(const PreviewResult& r) {
  std::vector<std::string> out(r.chat.begin(), r.chat.end());
  out.insert(out.end(), r.entities.begin(), r.entities.end());
  return out;
}

// Player tokens: a name, then a number, a Steam id and a team in angle brackets. The admin token
// has an empty team.
const std::string kLobo = "\"Lobo<3><STEAM_0:1:1234><CT>\"";
const std::string kAna = "\"Ana<4><STEAM_0:0:77><TERRORIST>\"";
const std::string kAdmin = "\"Admin<1><STEAM_0:0:5678><>\"";

// The kill line matches none of the chat phrases. All 13 steps still run with no word given.
TEST(PreviewLog, TwoSaysAndOneSayTeamWithoutAdminChat) {
  const std::string text =
      Log({Line(kLobo + " say \"hi\""), Line(kAna + " say \"yo\""), Line(kAna + " say_team \"rush b\""),
           Line(kLobo + " killed " + kAna + " with \"ak47\"")});
  const PreviewResult r = Preview(text);
  EXPECT_EQ(Captions(r), (std::vector<std::string>{"say: 2", "say_team: 1", "Tsay: 0", "Csay: 0", "Psay: 0",
                                                   "Amx_Chat: 0", "Server Rcon Msg: 0", "Players: NO", "Spectators: NO",
                                                   "Admins: NO", "Rcon Users: NO"}));
  // The character caption is the byte count of the whole buffer, including the header and line
  // breaks that Log adds.
  EXPECT_EQ(r.characters, "Characters: " + std::to_string(text.size()));
  EXPECT_TRUE(r.adminCommands.empty());
  EXPECT_EQ(r.stepsRun, 13);
  EXPECT_FALSE(r.wordSearched);
  EXPECT_EQ(r.wordAnswer, "Word Exists?:");
}

// Each case looks at one caption. The say phrase is matched as >" say ", so the same bytes typed
// inside a message count too. The server token <0><><>" raises both the server count and the rcon
// user flag. Any one of tsay, csay, psay or amx_chat makes an admin. The spectator flag needs
// <spectator> in any case, not the quoted team name.
TEST(PreviewLog, CountsEveryOccurrenceOfEachPhraseInAnyCase) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::size_t index;  // into chat (0..6) then entities (7..10)
    std::string caption;
  };
  const std::vector<Case> cases = {
      {"a phrase typed inside a message counts too", {Line(kLobo + " say \"he typed >\" say \" twice\"")}, 0, "say: 2"},
      {"say_team is not say", {Line(kAna + " say_team \"x\""), Line(kAna + " say_team \"y\"")}, 0, "say: 0"},
      {"letter case of the phrase", {Line("\"A<1><STEAM_0:0:1><CT>\" SAY \"x\"")}, 0, "say: 1"},
      {"tsay", {Line(kAdmin + " triggered \"amx_tsay\" (text \"hello\")")}, 2, "Tsay: 1"},
      {"csay in upper case", {Line(kAdmin + " TRIGGERED \"AMX_CSAY\" (text \"hello\")")}, 3, "Csay: 1"},
      {"psay alone makes an admin",
       {Line(kAdmin + " triggered \"amx_psay\" (target " + kAna + ") (text \"x\")")},
       9,
       "Admins: YES"},
      {"amx_chat", {Line(kAdmin + " triggered \"amx_chat\" (text \"a\")")}, 5, "Amx_Chat: 1"},
      {"server token",
       {Line("\"Console<0><><>\" say \"a\""), Line("\"Console<0><><>\" triggered \"amx_chat\"")},
       6,
       "Server Rcon Msg: 2"},
      {"server token makes an rcon user", {Line("\"Console<0><><>\" say \"a\"")}, 10, "Rcon Users: YES"},
      {"an attack makes players", {Line(kLobo + " attacked " + kAna + " with \"ak47\"")}, 7, "Players: YES"},
      {"spectators in lower case", {Line("\"Zed<5><STEAM_0:1:99><spectator>\" say \"w\"")}, 8, "Spectators: YES"},
      {"spectators in mixed case, not in a token", {Line("Server say \"<SpecTator>\"")}, 8, "Spectators: YES"},
      {"a team join is not a spectator tag", {Line(kLobo + " joined team \"SPECTATOR\"")}, 8, "Spectators: NO"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> got = Captions(Preview(Log(c.lines)));
    EXPECT_EQ(got[c.index], c.caption) << c.what;
  }
  // Occurrences right after one another are each counted.
  const PreviewResult both = Preview(Log({Line(kLobo + " say \">\" say \">\" say \"\"")}));
  // In this line the closing quote of one match is followed at once by the > of the next, so all
  // three count.
  EXPECT_EQ(both.chat[0], "say: 3");
}

// Kicks count only "was kicked by "Console"", in any case. Suicides count only with "world". An
// addip or amx_ban counts as a ban, and an amx_slap as a slap, only when " from " follows closely.
// Lines appear only for counts above zero, always in the order Kicked, Slayed, Banned, Slaps,
// whatever the log order.
TEST(PreviewLog, AdminCommandLines) {
  const std::string filler86(86, 'x');
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::vector<std::string> commands;
  };
  // Every line built here ends with " from " and an address, so its ban or slap phrase qualifies.
  const auto rcon = [](const std::string& cmd) {
    return Line("Rcon: \"rcon 4304 \"pass\" " + cmd + "\" from \"1.2.3.4:27005\"");
  };
  const std::vector<Case> cases = {
      {"three kicks by the console, one by a player",
       {Line("Kick: " + kAna + " was kicked by \"Console\" (message \"\")"),
        Line("Kick: " + kLobo + " was kicked by \"CONSOLE\""), Line("Kick: " + kLobo + " was kicked by \"Console\""),
        Line("Kick: " + kLobo + " was kicked by " + kAna)},
       {"(3) Kicked"}},
      {"suicides with world only",
       {Line(kLobo + " committed suicide with \"world\""), Line(kLobo + " committed suicide with \"hegrenade\"")},
       {"(1) Slayed o Suicided"}},
      {"two addip and one amx_ban with from, one addip without",
       {rcon("addip 60 10.0.0.1"), rcon("addip 0 10.0.0.2"), rcon("amx_ban Bo 30"),
        Line("Rcon: \"rcon 4304 \"pass\" addip 60 10.0.0.9\"")},
       {"(3) Banned"}},
      {"slaps", {rcon("amx_slap Lobo 0"), rcon("AMX_SLAP Ana 5")}, {"(2) Slaps"}},
      {"from at character 95 of the window counts, at 96 not",
       {Line("Rcon: \"rcon 1 \"p\" addip " + filler86 + " from \"1.2.3.4\""),
        Line("Rcon: \"rcon 1 \"p\" addip " + filler86 + "x from \"1.2.3.4\"")},
       {"(1) Banned"}},
      {"all four in their order",
       {rcon("amx_slap a 1"), rcon("amx_ban b"), Line(kLobo + " committed suicide with \"world\""),
        Line("Kick: " + kAna + " was kicked by \"Console\"")},
       {"(1) Kicked", "(1) Slayed o Suicided", "(1) Banned", "(1) Slaps"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Preview(Log(c.lines)).adminCommands, c.commands) << c.what;
  }
  // The window of the " from " test: its blank at character 95 (counting the
  // command's quote as 1) is the last place that counts.
  const std::string at95 = "\" addip " + filler86 + " from ";
  // The phrase quote and "addip " take 8 characters and the filler 86, so the blank of " from " is
  // at index 94. The six characters end at index 99, the last of 100 characters counted from the
  // quote. One more x pushes the phrase out of that window.
  ASSERT_EQ(at95.find(" from ") + 1, 95u);
  EXPECT_EQ(Preview(at95).adminCommands, (std::vector<std::string>{"(1) Banned"}));
  // Preview works on raw text too, without the log header.
  EXPECT_TRUE(Preview("\" addip " + filler86 + "x from ").adminCommands.empty());
}

TEST(PreviewLog, EmptyBufferShowsZeros) {
  const PreviewResult r = Preview("");
  EXPECT_EQ(r.characters, "Characters: 0");
  EXPECT_EQ(Captions(r), (std::vector<std::string>{"say: 0", "say_team: 0", "Tsay: 0", "Csay: 0", "Psay: 0",
                                                   "Amx_Chat: 0", "Server Rcon Msg: 0", "Players: NO", "Spectators: NO",
                                                   "Admins: NO", "Rcon Users: NO"}));
  EXPECT_TRUE(r.adminCommands.empty());
}

// Progress opens once, has a maximum of 13, shows each step once and closes once. The word search
// adds yields but no shown caption.
TEST(PreviewLog, ProgressOfThirteenStepsAndTheSilentWordSearch) {
  const std::string text = Log({Line(kLobo + " say \"nice shot\"")});
  RecordingProgress progress;
  const PreviewResult r = PreviewLog(LogView(text), "shot", SearchMode::Chat, progress);
  EXPECT_EQ(progress.begins_, 1);
  EXPECT_EQ(progress.maximum_, 13);
  EXPECT_EQ(progress.shows_, 13);  // the word search writes no caption
  EXPECT_EQ(progress.last_, "Previewing 13/13");
  EXPECT_EQ(progress.lastValue_, 13);
  EXPECT_EQ(progress.ends_, 1);
  EXPECT_GT(progress.yields_, 13);  // the word search yields at each of its steps
  EXPECT_TRUE(r.wordSearched);
  EXPECT_EQ(r.wordAnswer, "Word Exists?: YES");

  // A word of blanks is not an empty word box: the search runs.
  EXPECT_EQ(PreviewLog(LogView(text), "  ", SearchMode::Chat, NoProgress()).wordAnswer, "Word Exists?: YES");
  // The search mode does not change the answer for a word the text lacks.
  EXPECT_EQ(PreviewLog(LogView(text), "missing", SearchMode::Player, NoProgress()).wordAnswer, "Word Exists?: NO");
}

// RecordingProgress(5) cancels while step 5 runs. Step 5 still finishes, which is why Psay is
// counted from the new text. Later chat captions and the entities are carried from earlier. The
// admin command lines are not carried over: they come back empty.
TEST(PreviewLog, CancelAtStepFiveKeepsTheLaterCaptions) {
  PreviewResult earlier =
      Preview(Log({Line(kAdmin + " triggered \"amx_chat\" (text \"a\")"), Line("\"Console<0><><>\" say \"a\""),
                   Line("Kick: " + kAna + " was kicked by \"Console\"")}));
  // The answer is set by hand so the test can see it carried over when the search does not run.
  earlier.wordAnswer = "Word Exists?: YES";
  ASSERT_EQ(earlier.chat[5], "Amx_Chat: 1");
  // The earlier result had one command line. The empty list expected after the cancel therefore
  // comes from the new run.
  ASSERT_EQ(earlier.adminCommands.size(), 1u);

  const std::string text = Log({Line(kLobo + " say \"a\""), Line(kAdmin + " triggered \"amx_psay\" (text \"x\")")});
  RecordingProgress progress(5);  // "Cancelar" pressed while step 5 runs
  const PreviewResult r = PreviewLog(LogView(text), "a", SearchMode::Chat, progress, earlier);
  EXPECT_EQ(r.stepsRun, 5);
  EXPECT_EQ(progress.last_, "Previewing 5/13");
  EXPECT_EQ(progress.ends_, 1);
  // The character count is taken from the new buffer even though the run stopped early.
  EXPECT_EQ(r.characters, "Characters: " + std::to_string(text.size()));
  EXPECT_EQ(r.chat[0], "say: 1");
  EXPECT_EQ(r.chat[4], "Psay: 1");  // step 5 still did its work
  EXPECT_EQ(r.chat[5], "Amx_Chat: 1");
  EXPECT_EQ(r.chat[6], "Server Rcon Msg: 1");
  EXPECT_EQ(r.entities, earlier.entities);
  EXPECT_TRUE(r.adminCommands.empty());
  EXPECT_FALSE(r.wordSearched);
  EXPECT_EQ(r.wordAnswer, "Word Exists?: YES");
}

// The reset puts the captions back to a default result's but leaves the word answer as it was.
TEST(PreviewLog, UntickingRestoresTheCaptionsButNotTheAnswer) {
  PreviewResult r = Preview(Log({Line("Kick: " + kAna + " was kicked by \"Console\"")}), "x");
  r.wordAnswer = "Word Exists?: NO";
  const PreviewResult reset = ResetPreviewCaptions(r);
  EXPECT_EQ(reset.characters, "Characters: ");
  EXPECT_EQ(Captions(reset), Captions(PreviewResult{}));
  EXPECT_TRUE(reset.adminCommands.empty());
  EXPECT_EQ(reset.wordAnswer, "Word Exists?: NO");
  // A default result has no blank after the colon, while the reset leaves one, so the two
  // character captions differ.
  EXPECT_EQ(PreviewResult{}.characters, "Characters:");
}

}  // namespace
}  // namespace quillet

namespace quillet {
namespace {

// The counts as a search for each phrase on its own, restarting one character
// after each find, gives them.
std::int64_t CountBySearch(const std::string& text, std::string_view phrase, bool needsFrom = false) {
  // Both needles ignore letter case, so the phrases below can be given in lower case.
  const NoCaseNeedle needle(phrase);
  const NoCaseNeedle from(" from ");
  std::int64_t n = 0;
  // Restarting one character after each find, instead of after the whole match, also counts
  // matches that overlap.
  for (std::size_t at = needle.FindIn(text, 0); at != std::string_view::npos; at = needle.FindIn(text, at + 1)) {
    // With needsFrom, a find counts only if " from " lies wholly within 100 characters starting at
    // the find. substr shortens the window near the end of the text.
    if (!needsFrom || from.FindIn(std::string_view(text).substr(at, 100), 0) != std::string_view::npos) ++n;
  }
  return n;
}

TEST(PreviewLog, AgreesWithOneSearchPerPhraseOnRandomText) {
  // Some pieces are whole phrases in mixed case. Others are parts: <0><><> without its quote,
  // <Spectator without >, " FROM" without its trailing blank. Random joins can therefore build
  // phrases across piece borders or break them.
  const std::vector<std::string> pieces = {">\" say \"",
                                           ">\" SAY_team \"",
                                           ">\" triggered \"amx_tsay\"",
                                           ">\" Triggered \"AMX_CSAY\"",
                                           ">\" triggered \"amx_psay\"",
                                           ">\" triggered \"amx_chat\"",
                                           "<0><><>\"",
                                           "<0><><>",
                                           ">\" attacked \"",
                                           "<SPECTATOR>",
                                           "<Spectator",
                                           "was kicked by \"Console\"",
                                           "WAS KICKED BY \"console\"",
                                           ">\" committed suicide with \"world\"",
                                           "\" addip ",
                                           "\" amx_ban ",
                                           "\" AMX_slap ",
                                           " from ",
                                           " FROM",
                                           "\"",
                                           ">",
                                           "<",
                                           " ",
                                           "x",
                                           "s",
                                           "say",
                                           "triggered",
                                           "\" ",
                                           "y \"C",
                                           std::string(40, '.')};
  // A fixed seed makes any failing text reproducible; the failing text is also streamed with each
  // assert.
  std::mt19937 rng(11);
  for (int round = 0; round < 300; ++round) {
    std::string text;
    const int n = static_cast<int>(rng() % 60);
    for (int i = 0; i < n; ++i) text += pieces[rng() % pieces.size()];
    PreviewResult r = PreviewLog(LogView(text), "", SearchMode::Chat, NoProgress());
    // Counted as the log is read, in parts: the same captions.
    std::vector<Pos> starts = {1};
    for (std::size_t n = rng() % 5; n > 0; --n) starts.push_back(1 + static_cast<Pos>(rng() % (text.size() + 1)));
    std::sort(starts.begin(), starts.end());
    PreviewScan scan;
    // The last argument gives ScanAsRead random numbers below n.
    test::ScanAsRead(scan, text, text.size(), starts, [&](std::size_t n) { return rng() % n; });
    // Captions are built from the counts collected piece by piece, with no buffer view and no
    // word.
    const PreviewResult read = PreviewLog(scan.Counts(), std::nullopt, "", NoProgress());
    ASSERT_EQ(Captions(read), Captions(r)) << text;
    ASSERT_EQ(read.adminCommands, r.adminCommands) << text;
    ASSERT_EQ(read.characters, r.characters) << text;
    // The expected chat counts, in caption order, each from its own search. The server entry
    // requires the quote after <0><><>.
    const std::int64_t chat[7] = {
        CountBySearch(text, ">\" say \""),
        CountBySearch(text, ">\" say_team \""),
        CountBySearch(text, ">\" triggered \"amx_tsay\""),
        CountBySearch(text, ">\" triggered \"amx_csay\""),
        CountBySearch(text, ">\" triggered \"amx_psay\""),
        CountBySearch(text, ">\" triggered \"amx_chat\""),
        CountBySearch(text, "<0><><>\""),
    };
    const char* labels[7] = {"say: ", "say_team: ", "Tsay: ", "Csay: ", "Psay: ", "Amx_Chat: ", "Server Rcon Msg: "};
    for (int i = 0; i < 7; ++i) {
      ASSERT_EQ(r.chat[static_cast<std::size_t>(i)], labels[i] + std::to_string(chat[i])) << text;
    }
    const auto yesNo = [](bool b) { return b ? std::string("YES") : std::string("NO"); };
    ASSERT_EQ(r.entities[0], "Players: " + yesNo(CountBySearch(text, ">\" attacked \"") > 0)) << text;
    ASSERT_EQ(r.entities[1], "Spectators: " + yesNo(CountBySearch(text, "<spectator>") > 0)) << text;
    // The admin flag is the sum of the tsay, csay, psay and amx_chat counts, the same rule the
    // fixed cases show.
    ASSERT_EQ(r.entities[2], "Admins: " + yesNo(chat[2] + chat[3] + chat[4] + chat[5] > 0)) << text;
    ASSERT_EQ(r.entities[3], "Rcon Users: " + yesNo(chat[6] > 0)) << text;
    std::vector<std::string> commands;
    const std::int64_t kicks = CountBySearch(text, "was kicked by \"Console\"");
    const std::int64_t slain = CountBySearch(text, ">\" committed suicide with \"world\"");
    // Both ban phrases need the " from " window. A kick or a suicide needs nothing after it.
    const std::int64_t bans = CountBySearch(text, "\" addip ", true) + CountBySearch(text, "\" amx_ban ", true);
    const std::int64_t slaps = CountBySearch(text, "\" amx_slap ", true);
    // Lines are pushed in the fixed order the preview uses, and zero counts are left out.
    if (kicks > 0) commands.push_back("(" + std::to_string(kicks) + ") Kicked");
    if (slain > 0) commands.push_back("(" + std::to_string(slain) + ") Slayed o Suicided");
    if (bans > 0) commands.push_back("(" + std::to_string(bans) + ") Banned");
    if (slaps > 0) commands.push_back("(" + std::to_string(slaps) + ") Slaps");
    ASSERT_EQ(r.adminCommands, commands) << text;
  }
}

}  // namespace
}  // namespace quillet

namespace quillet {
namespace {

// FindCharBatch writes up to batch 1-based positions into out and returns how many it wrote, or 0
// when none is left. Each call resumes one past the last position found. The expected list comes
// from FindChar, which returns 0 when it finds nothing.
TEST(FindCharBatch, GivesEveryPositionOfFindCharInBatches) {
  std::mt19937 rng(5);
  for (int round = 0; round < 200; ++round) {
    std::string text(rng() % 700, 'x');  // several 64-byte steps of the wide loop
    for (char& c : text) {
      // Some rounds are all quotes: a full batch inside one wide step.
      if (round % 7 == 6 || rng() % (round % 3 == 0 ? 2 : 9) == 0) c = '"';
    }
    const LogView v(text);
    std::vector<Pos> want;
    for (Pos p = v.FindChar('"', 1); p != 0; p = v.FindChar('"', p + 1)) want.push_back(p);
    // The sizes fall below, at and across 64 so that batches both fill inside one step of the wide
    // loop and span several.
    for (const std::size_t batch : {1, 5, 16, 64, 65, 100, 512}) {
      // A start of 0 must behave like 1, which is why the expected list is filtered from
      // max(start, 1).
      const Pos start = static_cast<Pos>(rng() % 3);  // 0 counts as 1
      std::vector<Pos> got;
      std::vector<Pos> out(batch);
      for (Pos from = start;;) {
        const std::size_t n = v.FindCharBatch('"', from, out.data(), batch);
        if (n == 0) break;
        ASSERT_LE(n, batch);
        got.insert(got.end(), out.begin(), out.begin() + static_cast<std::ptrdiff_t>(n));
        from = got.back() + 1;
      }
      std::vector<Pos> expected;
      for (const Pos p : want) {
        if (p >= std::max<Pos>(start, 1)) expected.push_back(p);
      }
      ASSERT_EQ(got, expected) << text << " batch " << batch;
    }
  }
  Pos out[4];
  // A start past the end, or an empty buffer, gives 0 rather than a position.
  EXPECT_EQ(LogView("ab\"").FindCharBatch('"', 5, out, 4), 0u);
  EXPECT_EQ(LogView("").FindCharBatch('"', 1, out, 4), 0u);
}

// The set overload keeps a quote at p only if the byte at p+1 is in next and the byte at p+2 is in
// after. A position past the end counts as in any set, so a quote at the last or second-to-last
// byte can still be kept.
TEST(FindCharBatch, KeepsThePositionsFollowedByBytesOfTheSets) {
  // Bytes of both halves (high bit clear and set) and every low four bits.
  const std::string alphabet = "\"\"\"aAbB zZ0\x7F\x80\xC3\xBC\xFF\x0F\x10";
  std::mt19937 rng(8);
  for (int round = 0; round < 300; ++round) {
    std::string text(rng() % 400, 'x');
    for (char& c : text) c = alphabet[rng() % alphabet.size()];
    ByteSet next, after;
    for (int k = 0; k < 6; ++k) next.Add(static_cast<unsigned char>(alphabet[rng() % alphabet.size()]));
    for (int k = 0; k < 6; ++k) after.Add(static_cast<unsigned char>(alphabet[rng() % alphabet.size()]));
    // On every fifth round after holds all 256 bytes, so only next decides.
    if (round % 5 == 0) {
      for (unsigned b = 0; b < 256; ++b) after.Add(static_cast<unsigned char>(b));
    }
    const LogView v(text);
    // A byte past the end is in every set.
    const auto in = [&](const ByteSet& set, Pos p) {
      return p > v.Length() || set.Has(static_cast<unsigned char>(v.At(p)));
    };
    std::vector<Pos> want;
    for (Pos p = v.FindChar('"', 1); p != 0; p = v.FindChar('"', p + 1)) {
      if (in(next, p + 1) && in(after, p + 2)) want.push_back(p);
    }
    for (const std::size_t batch : {1, 3, 31, 32, 40, 256}) {
      std::vector<Pos> got;
      std::vector<Pos> out(batch);
      for (Pos from = 1;;) {
        const std::size_t n = v.FindCharBatch('"', next, after, from, out.data(), batch);
        if (n == 0) break;
        ASSERT_LE(n, batch);
        got.insert(got.end(), out.begin(), out.begin() + static_cast<std::ptrdiff_t>(n));
        from = got.back() + 1;
      }
      ASSERT_EQ(got, want) << "round " << round << " batch " << batch;
    }
  }
  // A set holding one byte must report that byte and no other, for each of the 256.
  for (unsigned b = 0; b < 256; ++b) {
    ByteSet one;
    one.Add(static_cast<unsigned char>(b));
    for (unsigned c = 0; c < 256; ++c) ASSERT_EQ(one.Has(static_cast<unsigned char>(c)), b == c);
  }
}

}  // namespace
}  // namespace quillet
