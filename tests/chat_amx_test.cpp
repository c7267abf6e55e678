// The AMX admin chat scan and the split of list lines for the detail window.
#include <gtest/gtest.h>

#include "chat/chat.h"
#include "test_util.h"

namespace quillet {
namespace {

using test::Line;
using test::Log;
using Lines = std::vector<std::string>;

// Keeps every caption, in order.
class CaptionLog : public test::RecordingProgress {
 public:
  using RecordingProgress::RecordingProgress;
  // Records each caption as RecordingProgress formats it into last_, so a test can compare the
  // whole sequence rather than only the last caption.
  void OnShow(std::string_view prefix, std::int64_t number, std::string_view suffix) override {
    RecordingProgress::OnShow(prefix, number, suffix);
    captions.push_back(last_);
  }
  Lines captions;
};

// Each line is a whole buffer with no line end, so the expected maximum is the line's length.
TEST(AmxChat, WorkedExamples) {
  struct Case {
    std::string line;
    std::string expected;
    Lines captions;
  };
  // The caption number is the 1-based position just after the token's closing quote. In the first
  // line the token's opening quote is at 26 and its closing quote at 48, so 49 shows. For
  // "Console<0><><>" the closing quote is at 41, so 42 shows. A second caption with 0 is expected,
  // matching the second yield after the only hit.
  const std::vector<Case> cases = {
      {R"(L 10/18/2007 - 16:44:00: "Adm<1><STEAM_0:0:3><>" triggered "amx_chat" (text "check your rates"))",
       "(PLAYER) Adm: check your rates",
       {"Decodif. amx_chat 49", "Decodif. amx_chat 0"}},
      {R"(L 10/18/2007 - 16:44:30: "Console<0><><>" triggered "amx_chat" (text "admins to voice"))",
       "(SERVER): admins to voice",
       {"Decodif. amx_chat 42", "Decodif. amx_chat 0"}},
  };
  for (const Case& c : cases) {
    // A fresh recorder for each case keeps counts from carrying over.
    CaptionLog progress;
    EXPECT_EQ(ScanAmxChat(LogView(c.line), progress), Lines{c.expected});
    EXPECT_EQ(progress.captions, c.captions);
    EXPECT_EQ(progress.begins_, 1);
    EXPECT_EQ(progress.maximum_, static_cast<double>(c.line.size()));
    EXPECT_EQ(progress.yields_, 2);
    EXPECT_EQ(progress.ends_, 1);
  }
}

// The phrase matches in any letter case, but only with the verb "triggered" and exactly the
// command "amx_chat". The message is cut at its first inner quote. A name holding ": " stays whole
// because fields are counted from the token's end.
TEST(AmxChat, Lines) {
  struct Case {
    std::string name;
    std::string event;
    Lines expected;
  };
  const std::vector<Case> cases = {
      {"command in capitals", R"("Adm<1><STEAM_0:0:3><>" triggered "AMX_CHAT" (text "loud"))", {"(PLAYER) Adm: loud"}},
      {"phrase in mixed case", R"("Adm<1><STEAM_0:0:3><>" TRIGGERED "Amx_Chat" (text "m"))", {"(PLAYER) Adm: m"}},
      {"another verb", R"("Adm<1><STEAM_0:0:3><>" used "amx_chat" (text "m"))", {}},
      {"another command", R"("Adm<1><STEAM_0:0:3><>" triggered "amx_chat2" (text "m"))", {}},
      {"empty message", R"("Adm<1><STEAM_0:0:3><>" triggered "amx_chat" (text ""))", {"(PLAYER) Adm: "}},
      {"empty console message", R"("Console<0><><>" triggered "amx_chat" (text ""))", {"(SERVER): "}},
      {"quote in the message",
       R"("Adm<1><STEAM_0:0:3><>" triggered "amx_chat" (text "a "b" c"))",
       {"(PLAYER) Adm: a "}},
      {"Steam id of 17", R"("Adm<1><STEAM_0:1:1234567><>" triggered "amx_chat" (text "x"))", {"(PLAYER) Adm: x"}},
      {"Steam id of 19", R"("Adm<1><STEAM_0:1:123456789><>" triggered "amx_chat" (text "x"))", {"(PLAYER) Adm: x"}},
      {"bot", R"("Wade<2><BOT><>" triggered "amx_chat" (text "beep"))", {"(PLAYER) Wade: beep"}},
      {"name with a colon and blank",
       R"("Dr: No<2><STEAM_0:0:1><>" triggered "amx_chat" (text "hi"))",
       {"(PLAYER) Dr: No: hi"}},
      // The phrase inside a chat message is read with the same offsets.
      {"phrase in a message",
       R"x("Bob<12><STEAM_0:0:7><CT>" say "x" triggered "amx_chat" (text "y")")x",
       {"(PLAYER) x: y"}},
      {"amx_tsay is not admin chat", R"("Adm<1><STEAM_0:0:3><>" triggered "amx_tsay" (text "no"))", {}},
      // Without a closing quote the message runs to the end of the buffer.
      {"no closing quote", R"("Adm<1><STEAM_0:0:3><>" triggered "amx_chat" (text "open)", {"(PLAYER) Adm: open\n"}},
  };
  for (const Case& c : cases) {
    // Log adds a line end, which is why the unterminated message keeps a trailing "\n".
    EXPECT_EQ(ScanAmxChat(LogView(Log({Line(c.event)})), NoProgress()), c.expected) << c.name;
  }
  // Phrases so near the start of the buffer that there is no token before them.
  EXPECT_EQ(ScanAmxChat(LogView(R"(" triggered "amx_chat" (text "t"))"), NoProgress()), Lines{"(PLAYER) : t"});
  EXPECT_EQ(ScanAmxChat(LogView(""), NoProgress()), Lines{});
  EXPECT_EQ(ScanAmxChat(LogView(R"("amx_chat" (text "t"))"), NoProgress()), Lines{});
}

// Log's second argument picks CRLF line ends; the decoded lines must not carry the extra carriage
// return.
TEST(AmxChat, CrLfAndCancel) {
  Lines events;
  for (int i = 0; i < 4; ++i) {
    events.push_back(
        Line(R"("Adm<1><STEAM_0:1:1234567><>" triggered "amx_chat" (text "m)" + std::to_string(i) + "\")"));
  }
  const Lines all = {"(PLAYER) Adm: m0", "(PLAYER) Adm: m1", "(PLAYER) Adm: m2", "(PLAYER) Adm: m3"};
  EXPECT_EQ(ScanAmxChat(LogView(Log(events, false)), NoProgress()), all);
  EXPECT_EQ(ScanAmxChat(LogView(Log(events, true)), NoProgress()), all);

  // "Cancelar" pressed while the first caption shows: the next step still
  // finds its line, then stops before its caption.
  const std::string log = Log(events);
  // A recorder built with 1 presses cancel during the first caption. The expected lines show the
  // second hit is still decoded before the scan stops, while only one caption is recorded.
  CaptionLog cancel(1);
  EXPECT_EQ(ScanAmxChat(LogView(log), cancel), (Lines{all[0], all[1]}));
  // first is the 1-based position of the first token's closing quote, and the caption shows the
  // next position, as in the worked examples.
  const Pos first = static_cast<Pos>(log.find("\" triggered")) + 1;
  EXPECT_EQ(cancel.captions, Lines{"Decodif. amx_chat " + std::to_string(first + 1)});
  EXPECT_EQ(cancel.ends_, 1);
}

// A list line and the heading and text it splits into.
struct SplitCase {
  std::string line;
  std::string heading;
  std::string text;
};

// Takes either split function so both split tests share one checking loop; every case must be
// found.
void ExpectSplits(LineDetail (*split)(std::string_view), const std::vector<SplitCase>& cases) {
  for (const SplitCase& c : cases) {
    const LineDetail d = split(c.line);
    EXPECT_TRUE(d.found) << c.line;
    EXPECT_EQ(d.heading, c.heading) << c.line;
    EXPECT_EQ(d.text, c.text) << c.line;
  }
}

// The heading keeps the marker and is wrapped as "<  ...  >". The text is what follows the first
// marker found, as the "go say:" and "x say: hi" cases show, and markers match in any letter case.
TEST(LineDetail, ResultLines) {
  ExpectSplits(
      SplitResultLine,
      {
          {"(CT) Bob say: hello all", "<  (CT) Bob say:  >", "hello all"},
          {"(T) Ann say_team: rush b", "<  (T) Ann say_team:  >", "rush b"},
          {"(ADMIN) Adm amx_tsay: regroup now", "<  (ADMIN) Adm amx_tsay:  >", "regroup now"},
          {"(SERVER) amx_csay: map changes soon", "<  (SERVER) amx_csay:  >", "map changes soon"},
          {"(ADMIN) Adm amx_psay to Bob : stop camping", "<  (ADMIN) Adm amx_psay to Bob :  >", "stop camping"},
          {"(SERVER) amx_psay to Bob : x : y", "<  (SERVER) amx_psay to Bob :  >", "x : y"},
          {"(SERVER) say: welcome", "<  (SERVER) say:  >", "welcome"},
          {"(T) Ann say_team: go say: now", "<  (T) Ann say_team: go say:  >", "now"},
          // A name holding a marker splits inside the name.
          {"(CT) say: x say: hi", "<  (CT) say:  >", "x say: hi"},
          {"(CT) Bob say: ", "<  (CT) Bob say:  >", ""},
          {"(T) Ann say_team: ", "<  (T) Ann say_team:  >", ""},
          {"(ADMIN) Adm amx_psay to Bob : ", "<  (ADMIN) Adm amx_psay to Bob :  >", ""},
          // Markers in any letter case; the team marker without "say: " in front.
          {"(CT) Bob SAY: LOUD", "<  (CT) Bob SAY:  >", "LOUD"},
          {"X SAY_TEAM: y", "<  X SAY_TEAM:  >", "y"},
          {"(ADMIN) Adm AMX_PSAY TO Bob : quiet", "<  (ADMIN) Adm AMX_PSAY TO Bob :  >", "quiet"},
      });
  // No marker (or a private say without " : "): no split.
  for (const std::string line : {"", "(CT) Bob says hello", "(ADMIN) Adm amx_psay to Bob"}) {
    // Lines with no marker, or a private say lacking " : ", must not split.
    EXPECT_FALSE(SplitResultLine(line).found) << line;
  }
}

// The AMX split ends the heading at the first ": ", so "(PLAYER) Dr: No: hi" gives heading
// "(PLAYER) Dr" and text "No: hi".
TEST(LineDetail, AmxLines) {
  ExpectSplits(SplitAmxLine, {
                                 {"(PLAYER) Adm: check your rates", "<  (PLAYER) Adm  >", "check your rates"},
                                 {"(SERVER): admins to voice", "<  (SERVER)  >", "admins to voice"},
                                 {"(PLAYER) Dr: No: hi", "<  (PLAYER) Dr  >", "No: hi"},
                                 {"(PLAYER) Adm: ", "<  (PLAYER) Adm  >", ""},
                                 {"(SERVER): ", "<  (SERVER)  >", ""},
                             });
  // A colon without a following blank does not count as the split point.
  EXPECT_FALSE(SplitAmxLine("(PLAYER) Adm:x").found);
  EXPECT_FALSE(SplitAmxLine("").found);
}

}  // namespace
}  // namespace quillet
