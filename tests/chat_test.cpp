// The chat decoder and its formatters.
#include "chat/chat.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "exec/parallel.h"
#include "test_util.h"

namespace quillet {
namespace {

using test::Line;
using test::Log;
using test::RecordingProgress;
using Lines = std::vector<std::string>;

// Adds every name, then marks each item selected when its text is in the set, so all duplicates of
// a selected name are selected; the list's sorted order decides the indexes.
PlayerList MakePlayers(const Lines& names, const std::set<std::string>& selected) {
  PlayerList players;
  for (const std::string& n : names) players.Add(n);
  for (std::size_t i = 0; i < players.size(); ++i) players.SetSelected(i, selected.count(players.at(i)) > 0);
  return players;
}

// The player list of the examples: Adm, Ann, Bob and Zed; Ann and Bob selected.
PlayerList ExamplePlayers() { return MakePlayers({"Adm", "Ann", "Bob", "Zed"}, {"Ann", "Bob"}); }

// Ticks the box of each filter given, indexing hide by the enum's value, and sets the find word.
ChatFilters Hiding(std::initializer_list<ChatFilter> boxes, std::string findWord = "") {
  ChatFilters f;
  for (const ChatFilter b : boxes) f.hide[static_cast<std::size_t>(b)] = true;
  f.findWord = std::move(findWord);
  return f;
}

// Every call must report that decoding ran; the recorder is local, so progress never affects the
// result.
Lines Decode(const std::string& text, const PlayerList& players, const ChatFilters& filters = {}) {
  Lines out;
  RecordingProgress progress;
  EXPECT_TRUE(DecodeChat(LogView(text), players, filters, out, progress));
  return out;
}

// Each example line taken by itself, its first character at position 1; the
// last caption names the position of the last "say" found in it.
TEST(DecodeChat, WorkedExamples) {
  struct Case {
    std::string line;
    Lines expected;
    std::string lastCaption;
  };
  // The caption number is the 1-based position of the 's' of the last "say" found. In Bob's line
  // the token closes at 51, so " say" puts 's' at 53. In the amx_tsay line the 48-character prefix
  // ends at the token's quote, and ' triggered "amx_t' brings the 's' inside the command to 66.
  const std::vector<Case> cases = {
      {R"(L 10/18/2007 - 16:41:02: "Bob<12><STEAM_0:0:7><CT>" say "hello all")",
       {"(CT) Bob say: hello all"},
       "decodificando chat 53"},
      {R"(L 10/18/2007 - 16:41:09: "Ann<3><STEAM_0:1:5><TERRORIST>" say_team "rush b")",
       {"(T) Ann say_team: rush b"},
       "decodificando chat 59"},
      {R"(L 10/18/2007 - 16:41:15: "Zed<7><STEAM_0:0:9><SPECTATOR>" say "nice shot")",
       {"(SPEC) Zed say: nice shot"},
       "decodificando chat 59"},
      {R"(L 10/18/2007 - 16:42:00: "Adm<1><STEAM_0:0:3><>" triggered "amx_tsay" (text "regroup now"))",
       {"(ADMIN) Adm amx_tsay: regroup now"},
       "decodificando chat 66"},
      {R"(L 10/18/2007 - 16:42:05: "Console<0><><>" triggered "amx_csay" (text "map changes soon"))",
       {"(SERVER) amx_csay: map changes soon"},
       "decodificando chat 59"},
      {R"(L 10/18/2007 - 16:42:10: "Adm<1><STEAM_0:0:3><>" triggered "amx_psay" (target "Bob<12><STEAM_0:0:7><>") (text "stop camping"))",
       {"(ADMIN) Adm amx_psay to Bob : stop camping"},
       "decodificando chat 66"},
      {R"(L 10/18/2007 - 16:42:20: Server say "welcome")", {"(SERVER) say: welcome"}, "decodificando chat 33"},
  };
  const PlayerList players = ExamplePlayers();
  for (const Case& c : cases) {
    Lines out;
    RecordingProgress progress;
    ASSERT_TRUE(DecodeChat(LogView(c.line), players, {}, out, progress));
    EXPECT_EQ(out, c.expected) << c.line;
    EXPECT_EQ(progress.last_, c.lastCaption) << c.line;
  }
  // The console's csay with the "Server" box ticked gives no line.
  EXPECT_EQ(Decode(cases[4].line, players, Hiding({ChatFilter::Server})), Lines{});
}

// The formatters leave the scan state as the hit's walks ended.
TEST(ChatFormatters, ScanStateAfterAHit) {
  const PlayerList players = ExamplePlayers();
  const ChatFilters filters;
  // The context ties players and filters together for the formatters called directly below, with
  // HitPos set by hand instead of by a scan.
  const ChatContext ctx(players, filters);

  const std::string say = R"(L 10/18/2007 - 16:41:02: "Bob<12><STEAM_0:0:7><CT>" say "hello all")";
  ChatScanState s;
  s.HitPos = 53;
  Lines out;
  // From HitPos 53, "say" and a blank end at 56, the message opens at 57, runs from 58 to 66 and
  // closes at 67, where Cursor stays.
  DecodeSay(LogView(say), ctx, s, out);
  EXPECT_EQ(out, Lines{"(CT) Bob say: hello all"});
  EXPECT_EQ(s.SpeakerName, "Bob");
  EXPECT_EQ(s.MessageText, "hello all");
  EXPECT_EQ(s.Cursor, 67);  // the message's closing quote
  // Bob's index in the sorted list Adm, Ann, Bob, Zed.
  EXPECT_EQ(s.PlayerIndex, 2);
  EXPECT_EQ(s.HitPos, 53);

  const std::string psay =
      R"(L 10/18/2007 - 16:42:10: "Adm<1><STEAM_0:0:3><>" triggered "amx_psay" (target "Bob<12><STEAM_0:0:7><>") (text "stop camping"))";
  ChatScanState p;
  // 66 is the 's' inside "amx_psay", counted as in the worked examples.
  p.HitPos = 66;
  out.clear();
  DecodePrivateSay(LogView(psay), ctx, p, out);
  EXPECT_EQ(out, Lines{"(ADMIN) Adm amx_psay to Bob : stop camping"});
  EXPECT_EQ(p.SpeakerName, "Adm");
  EXPECT_EQ(p.TargetName, "Bob");
  EXPECT_EQ(p.MessageStart, 112);  // after the message's opening quote at E + 9 = 111
  EXPECT_EQ(p.MessageText, "stop camping");
  // "stop camping" has 12 characters, filling 112 to 123, so its closing quote sits at 124.
  EXPECT_EQ(p.Cursor, 124);
}

// A log with every kind of chat line, each with the boxes that hide it.
struct KindLine {
  std::string event;
  std::string expected;
  std::vector<ChatFilter> hiddenBy;  // any one of them hides the line
};

// Every kind of chat line with the given id, each with the boxes any one of which hides it; the
// console's lines are also hidden by the Server box.
std::vector<KindLine> AllKinds(const std::string& id) {
  using F = ChatFilter;
  const auto tok = [&](const std::string& name, const std::string& uid, const std::string& team) {
    return "\"" + name + "<" + uid + "><" + id + "><" + team + ">\"";
  };
  return {
      {tok("Bob", "12", "CT") + " say \"hello all\"", "(CT) Bob say: hello all", {F::Say}},
      {tok("Ann", "3", "TERRORIST") + " say \"go go\"", "(T) Ann say: go go", {F::Say}},
      {tok("Zed", "7", "SPECTATOR") + " say \"nice shot\"", "(SPEC) Zed say: nice shot", {F::Say}},
      {tok("Bob", "12", "CT") + " say_team \"hold a\"", "(CT) Bob say_team: hold a", {F::SayTeam}},
      {tok("Ann", "3", "TERRORIST") + " say_team \"rush b\"", "(T) Ann say_team: rush b", {F::SayTeam}},
      {tok("Zed", "7", "SPECTATOR") + " say_team \"boo\"", "(SPEC) Zed say_team: boo", {F::SayTeam}},
      {tok("Adm", "1", "") + " triggered \"amx_tsay\" (text \"regroup now\")",
       "(ADMIN) Adm amx_tsay: regroup now",
       {F::Tsay}},
      {tok("Adm", "1", "") + " triggered \"amx_csay\" (text \"center\")", "(ADMIN) Adm amx_csay: center", {F::Csay}},
      {"\"Console<0><><>\" triggered \"amx_tsay\" (text \"from console\")",
       "(SERVER) amx_tsay: from console",
       {F::Tsay, F::Server}},
      {"\"Console<0><><>\" triggered \"amx_csay\" (text \"map changes soon\")",
       "(SERVER) amx_csay: map changes soon",
       {F::Csay, F::Server}},
      {tok("Adm", "1", "") + " triggered \"amx_psay\" (target " + tok("Bob", "12", "") + ") (text \"stop camping\")",
       "(ADMIN) Adm amx_psay to Bob : stop camping",
       {F::Psay}},
      {"\"Console<0><><>\" triggered \"amx_psay\" (target " + tok("Ann", "3", "") + ") (text \"last warning\")",
       "(SERVER) amx_psay to Ann : last warning",
       {F::Psay, F::Server}},
      {"Server say \"welcome\"", "(SERVER) say: welcome", {F::Server}},
  };
}

TEST(DecodeChat, EveryFilterCombination) {
  // Adm and Zed are unselected, yet their spectator and admin lines are expected for every mask,
  // since those kinds do not depend on selection.
  const PlayerList players = MakePlayers({"Adm", "Ann", "Bob", "Console", "Zed"}, {"Ann", "Bob"});
  for (const std::string id : {"STEAM_0:0:7", "1234567890", "STEAM_0:1:1234567"}) {
    const std::vector<KindLine> kinds = AllKinds(id);
    Lines events;
    for (const KindLine& k : kinds) events.push_back(Line(k.event));
    const std::string log = Log(events);
    for (unsigned mask = 0; mask < 64; ++mask) {
      ChatFilters filters;
      // The expected lines come from Hides while the filters are set through the hide array, so
      // the test also checks that the two agree.
      for (std::size_t b = 0; b < 6; ++b) filters.hide[b] = ((mask >> b) & 1) != 0;
      Lines expected;
      for (const KindLine& k : kinds) {
        bool hidden = false;
        for (const ChatFilter f : k.hiddenBy) hidden = hidden || filters.Hides(f);
        if (!hidden) expected.push_back(k.expected);
      }
      EXPECT_EQ(Decode(log, players, filters), expected) << "id " << id << " mask " << mask;
    }
  }
}

// One line per kind of speaker, plus Ghost, who is missing from every list and so never shows.
TEST(DecodeChat, SelectionAndExactLookup) {
  const std::string log = Log({
      Line(R"("Bob<12><STEAM_0:0:7><CT>" say "b1")"),
      Line(R"("Ann<3><STEAM_0:1:5><TERRORIST>" say_team "a1")"),
      Line(R"("Zed<7><STEAM_0:0:9><CT>" say "z1")"),
      Line(R"("Zed<7><STEAM_0:0:9><SPECTATOR>" say "z2")"),
      Line(R"("Zed<7><STEAM_0:0:9><>" triggered "amx_tsay" (text "z3"))"),
      Line(R"("Zed<7><STEAM_0:0:9><>" triggered "amx_psay" (target "Bob<12><STEAM_0:0:7><>") (text "z4"))"),
      Line(R"(Server say "s1")"),
      Line(R"("Ghost<9><STEAM_0:0:4><CT>" say "not in the list")"),
  });
  struct Case {
    Lines names;
    std::set<std::string> selected;
    Lines expected;
  };
  // Expected for every selection: spectator, admin and server lines, including Zed's when he is
  // unselected.
  const Lines always = {"(SPEC) Zed say: z2", "(ADMIN) Zed amx_tsay: z3", "(ADMIN) Zed amx_psay to Bob : z4",
                        "(SERVER) say: s1"};
  const auto with = [&](Lines front) {
    front.insert(front.end(), always.begin(), always.end());
    return front;
  };
  const std::vector<Case> cases = {
      {{"Ann", "Bob", "Zed"}, {"Bob"}, with({"(CT) Bob say: b1"})},
      {{"Ann", "Bob", "Zed"}, {"Ann"}, with({"(T) Ann say_team: a1"})},
      {{"Ann", "Bob", "Zed"},
       {"Zed"},
       {"(CT) Zed say: z1", "(SPEC) Zed say: z2", "(ADMIN) Zed amx_tsay: z3", "(ADMIN) Zed amx_psay to Bob : z4",
        "(SERVER) say: s1"}},
      {{"Ann", "Bob", "Zed"},
       {"Ann", "Bob", "Zed"},
       {"(CT) Bob say: b1", "(T) Ann say_team: a1", "(CT) Zed say: z1", "(SPEC) Zed say: z2",
        "(ADMIN) Zed amx_tsay: z3", "(ADMIN) Zed amx_psay to Bob : z4", "(SERVER) say: s1"}},
      // The look-up is exact: "bob" and "ann" are not Bob and Ann.
      {{"ann", "bob", "Zed"}, {"ann", "bob"}, always},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Decode(log, MakePlayers(c.names, c.selected)), c.expected);
  }
}

TEST(DecodeChat, NoSelectionDoesNothing) {
  const std::string log = Log({Line(R"(Server say "welcome")")});
  Lines out = {"an earlier line"};
  RecordingProgress progress;
  // With nothing selected, or an empty list, DecodeChat returns false before any progress call and
  // leaves out as it was, unlike a run, which clears earlier results.
  EXPECT_FALSE(DecodeChat(LogView(log), MakePlayers({"Ann", "Bob"}, {}), {}, out, progress));
  EXPECT_EQ(out, Lines{"an earlier line"});
  EXPECT_EQ(progress.begins_ + progress.yields_ + progress.shows_ + progress.ends_, 0);
  EXPECT_FALSE(DecodeChat(LogView(log), PlayerList(), {}, out, progress));
  EXPECT_EQ(out, Lines{"an earlier line"});
}

TEST(DecodeChat, FindWord) {
  const std::string log = Log({
      Line(R"("Bob<12><STEAM_0:0:7><CT>" say "hello all")"),
      Line(R"("Hellboy<4><STEAM_0:0:8><TERRORIST>" say "gg")"),
      Line(R"("Zed<7><STEAM_0:0:9><SPECTATOR>" say_team "Hello   there")"),
      Line(R"("Adm<1><STEAM_0:0:3><>" triggered "amx_csay" (text "hello from admin"))"),
      Line(R"("Adm<1><STEAM_0:0:3><>" triggered "amx_psay" (target "Hellboy<4><STEAM_0:0:8><>") (text "bye"))"),
      Line(R"(Server say "no greeting")"),
  });
  // Bob and Hellboy are selected; Zed's spectator line and Adm's admin lines show regardless. The
  // find word is tested against messages only, so "hellb" matches Hellboy's name but no line.
  const PlayerList players = MakePlayers({"Adm", "Bob", "Hellboy", "Zed"}, {"Bob", "Hellboy"});
  struct Case {
    std::string word;
    Lines expected;
  };
  const std::vector<Case> cases = {
      {"",
       {"(CT) Bob say: hello all", "(T) Hellboy say: gg", "(SPEC) Zed say_team: Hello   there",
        "(ADMIN) Adm amx_csay: hello from admin", "(ADMIN) Adm amx_psay to Hellboy : bye",
        "(SERVER) say: no greeting"}},
      // Any letter case; the names are not searched; the server say always shows.
      {"HELLO",
       {"(CT) Bob say: hello all", "(SPEC) Zed say_team: Hello   there", "(ADMIN) Adm amx_csay: hello from admin",
        "(SERVER) say: no greeting"}},
      {"hellb", {"(SERVER) say: no greeting"}},
      // Blanks count, also a box of blanks only.
      {"o a", {"(CT) Bob say: hello all", "(SERVER) say: no greeting"}},
      {"   ", {"(SPEC) Zed say_team: Hello   there", "(SERVER) say: no greeting"}},
      {" ",
       {"(CT) Bob say: hello all", "(SPEC) Zed say_team: Hello   there", "(ADMIN) Adm amx_csay: hello from admin",
        "(SERVER) say: no greeting"}},
      {"BYE", {"(ADMIN) Adm amx_psay to Hellboy : bye", "(SERVER) say: no greeting"}},
  };
  for (const Case& c : cases) {
    // The word is set through Hiding with no box ticked, so only the find decides.
    EXPECT_EQ(Decode(log, players, Hiding({}, c.word)), c.expected) << "word '" << c.word << "'";
  }
}

TEST(DecodeChat, LinesThatYieldNothing) {
  const PlayerList players = MakePlayers({"Adm", "Bob"}, {"Bob"});
  struct Case {
    std::string name;
    std::string event;
  };
  // Command words must be lower case even though the hit search also finds "SAY". amx_chat is left
  // to the AMX scan. A "say" inside a name or inside another event's quoted text matches no
  // window.
  const std::vector<Case> cases = {
      {"command word in capitals", R"("Bob<12><STEAM_0:0:7><CT>" SAY "hello")"},
      {"team command in capitals", R"("Bob<12><STEAM_0:0:7><CT>" Say_Team "hello")"},
      {"admin command in capitals", R"("Adm<1><STEAM_0:0:3><>" triggered "AMX_TSAY" (text "hi"))"},
      {"server say in capitals", R"(Server SAY "welcome")"},
      {"amx_chat, with say in its message", R"("Adm<1><STEAM_0:0:3><>" triggered "amx_chat" (text "say what"))"},
      {"say in a name", R"("Sayer<5><STEAM_0:0:2><CT>" triggered "Planted_The_Bomb")"},
      {"say_team's own say in a message", R"("Adm<1><STEAM_0:0:3><CT>" killed "x say_team y")"},
      {"hit at the start of the buffer", R"(say "x")"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Decode(Log({Line(c.event)}), players), Lines{}) << c.name;
  }
  // A buffer that is nothing but a hit: the windows before position 1 do not match.
  EXPECT_EQ(Decode("\" say \"x\"", players), Lines{});
  // An empty buffer yields no lines.
  EXPECT_EQ(Decode("", players), Lines{});
}

TEST(DecodeChat, MessagesAreCutAtTheirQuote) {
  const PlayerList players = MakePlayers({"Adm", "Bob"}, {"Bob"});
  struct Case {
    std::string event;
    Lines expected;
  };
  // A message ends at its first inner quote, and an empty message still gives a line.
  const std::vector<Case> cases = {
      {R"("Bob<12><STEAM_0:0:7><CT>" say "")", {"(CT) Bob say: "}},
      {R"("Bob<12><STEAM_0:0:7><CT>" say_team "")", {"(CT) Bob say_team: "}},
      {R"("Adm<1><STEAM_0:0:3><>" triggered "amx_tsay" (text ""))", {"(ADMIN) Adm amx_tsay: "}},
      {R"("Adm<1><STEAM_0:0:3><>" triggered "amx_psay" (target "Bob<12><STEAM_0:0:7><>") (text ""))",
       {"(ADMIN) Adm amx_psay to Bob : "}},
      {R"(Server say "")", {"(SERVER) say: "}},
      {R"("Bob<12><STEAM_0:0:7><CT>" say "he said "hi" ok")", {"(CT) Bob say: he said "}},
      // "SAY" in a message is a hit too, but it matches no window.
      {R"("Bob<12><STEAM_0:0:7><CT>" say "I SAY "say" again")", {"(CT) Bob say: I SAY "}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Decode(Log({Line(c.event)}), players), c.expected) << c.event;
  }
}

// Names come from the token's fields counted from its end, whatever the
// length of the authentication id.
TEST(DecodeChat, NamesForEveryAuthenticationId) {
  const PlayerList players = MakePlayers({"Adm", "Bob", "Ann", "Zed"}, {"Ann", "Bob"});
  // The ids run from empty to 19 characters, including BOT and STEAM_ID_LAN, and every name must
  // still come out whole.
  for (const std::string id : {"", "BOT", "1234567890", "STEAM_0:0:7", "STEAM_ID_LAN", "STEAM_0:1:12345",
                               "STEAM_0:1:123456", "STEAM_0:1:1234567", "STEAM_0:1:12345678", "STEAM_0:1:123456789"}) {
    const std::string log = Log({
        Line("\"Bob<12><" + id + "><CT>\" say \"c\""),
        Line("\"Ann<3><" + id + "><TERRORIST>\" say_team \"t\""),
        Line("\"Zed<7><" + id + "><SPECTATOR>\" say \"s\""),
        Line("\"Adm<1><" + id + "><>\" triggered \"amx_csay\" (text \"a\")"),
        Line("\"Adm<1><" + id + "><>\" triggered \"amx_psay\" (target \"Ann<3><" + id + "><>\") (text \"p\")"),
    });
    EXPECT_EQ(Decode(log, players), (Lines{"(CT) Bob say: c", "(T) Ann say_team: t", "(SPEC) Zed say: s",
                                           "(ADMIN) Adm amx_csay: a", "(ADMIN) Adm amx_psay to Ann : p"}))
        << "id '" << id << "'";
  }
}

TEST(DecodeChat, OddTokens) {
  // The names holding "<" are listed and selected, so their lines show only when the name is split
  // out whole.
  const PlayerList players = MakePlayers({"Bob", "I <3 cs", "a<b"}, {"Bob", "I <3 cs", "a<b"});
  struct Case {
    std::string text;  // the whole buffer
    Lines expected;
  };
  const std::vector<Case> cases = {
      // A name holding "<" keeps it.
      {Line(R"("I <3 cs<4><STEAM_0:0:1><CT>" say "hi")"), {"(CT) I <3 cs say: hi"}},
      {Line(R"("a<b<5><STEAM_0:0:1><TERRORIST>" say "yo")"), {"(T) a<b say: yo"}},
      // A player without a team counts as the terrorist side.
      {Line(R"("Bob<12><STEAM_0:0:7><>" say "joined")"), {"(T) Bob say: joined"}},
      // No opening quote before the token: it runs from the start of the buffer.
      {R"(Bob<12><STEAM_0:0:7><CT>" say "x")", {"(CT) Bob say: x"}},
      // No closing quote after the message: it runs to the end of the buffer.
      {Line(R"("Bob<12><STEAM_0:0:7><CT>" say "unterminated)"), {"(CT) Bob say: unterminated"}},
      {Line(R"("Bob<1><STEAM_0:0:7><>" triggered "amx_psay" (target "Bob<1><STEAM_0:0:7><>) (text "x)"),
       {"(ADMIN) Bob amx_psay to Bob : "}},
  };
  // Some buffers are given without Line, so the start and end of the buffer play a part in the
  // walks.
  for (const Case& c : cases) {
    EXPECT_EQ(Decode(c.text, players), c.expected) << c.text;
  }
}

TEST(DecodeChat, CrLfReadsLikeLf) {
  Lines events;
  for (const KindLine& k : AllKinds("STEAM_0:1:1234567")) events.push_back(Line(k.event));
  const PlayerList players = MakePlayers({"Adm", "Ann", "Bob", "Zed"}, {"Ann", "Bob"});
  const Lines lf = Decode(Log(events, false), players);
  // Checking that every event gave a line ensures the CRLF comparison covers every kind.
  EXPECT_EQ(lf.size(), events.size());
  EXPECT_EQ(Decode(Log(events, true), players), lf);
}

// The chat of the lines that hold a hit, copied, each decoded on its own.
std::optional<Lines> DecodeCopies(const std::string& text, const PlayerList& players, const ChatFilters& filters,
                                  std::size_t threads) {
  // Copies out the lines holding kChatHitPhrase, then decodes each copy on its own with a ChatScan
  // built once and captured into the callback; threads applies to both stages. If TakeLines gives
  // nothing the test fails, and the ScanCopiedLines result is returned unchanged, which the later
  // cases expect to be empty.
  PhraseLinesScan scan(kChatHitPhrase);
  scan.Run(LogView(text), threads, 1);
  std::optional<std::vector<CopiedLines>> copies = scan.TakeLines();
  EXPECT_TRUE(copies.has_value());
  return ScanCopiedLines(
      *copies,
      [scan = ChatScan(players, filters)](const LogView& view, HitRange line, Lines& lines) {
        ScanHits(view, scan, line, lines, NoProgress());
      },
      threads);
}

// Where each hit reads only its own line, the copies of the lines with hits
// give the chat of the whole log, for every filter and on any number of
// threads. Where a hit's line lacks a quote, its walks read on into the lines
// around it: the copies then give nothing, and the whole log is needed.
TEST(DecodeChat, CopiedLinesGiveTheChatOfTheLog) {
  const PlayerList players = MakePlayers({"Adm", "Ann", "Bob", "Console", "Zed"}, {"Ann", "Bob"});
  Lines events;
  for (const std::string id : {"STEAM_0:0:7", "1234567890"}) {
    for (const KindLine& k : AllKinds(id)) events.push_back(Line(k.event));
  }
  // Hits that match no window, several on a line, and a name holding one.
  events.push_back(Line(R"("Bob<12><STEAM_0:0:7><CT>" say "I SAY "say" again")"));
  events.push_back(Line(R"("Sayer<5><STEAM_0:0:2><CT>" triggered "Planted_The_Bomb")"));
  events.push_back(Line(R"(World triggered "Round_End")"));
  for (const bool crlf : {false, true}) {
    std::string log;
    // Five copies of the events, so hits recur across the log and three threads get work.
    for (int i = 0; i < 5; ++i) log += Log(events, crlf);
    // A step of 9 samples eight masks, 0 through 63; odd masks also set the find word "o".
    for (unsigned mask = 0; mask < 64; mask += 9) {
      ChatFilters filters = Hiding({}, mask % 2 == 0 ? "" : "o");
      for (std::size_t b = 0; b < 6; ++b) filters.hide[b] = ((mask >> b) & 1) != 0;
      for (const std::size_t threads : {1, 3}) {
        EXPECT_EQ(DecodeCopies(log, players, filters, threads), Decode(log, players, filters))
            << "crlf " << crlf << " mask " << mask << " threads " << threads;
      }
    }
  }

  struct Case {
    const char* name;
    std::string event;
  };
  // Each of these lines makes some walk leave its own line, so the copies cannot stand in for the
  // log. Each is placed both mid-log and last.
  const std::vector<Case> leave = {
      {"a message without its closing quote", R"("Bob<12><STEAM_0:0:7><CT>" say "unterminated)"},
      {"a token without its opening quote", R"(Bob<12><STEAM_0:0:7><CT>" say "x")"},
      {"an admin say cut after its command", R"("Adm<1><STEAM_0:0:3><>" triggered "amx_tsay")"},
      {"a private say's target without its quote", R"("Adm<1><STEAM_0:0:3><>" triggered "amx_psay" (target Bob)"},
      {"a server say cut after its quote", R"(Server say ")"},
  };
  for (const Case& c : leave) {
    for (const bool last : {false, true}) {
      Lines around = {Line(R"("Ann<3><STEAM_0:1:5><TERRORIST>" say "before")")};
      around.push_back(Line(c.event));
      if (!last) around.push_back(Line(R"("Ann<3><STEAM_0:1:5><TERRORIST>" say "after")"));
      const std::string log = Log(around);
      EXPECT_EQ(DecodeCopies(log, players, {}, 1), std::nullopt) << c.name << (last ? ", last line" : "");
    }
  }
}

TEST(DecodeChat, ProgressAndCancel) {
  Lines events;
  // Five server says, one hit each, and every one shows whatever the selection.
  for (int i = 0; i < 5; ++i) events.push_back(Line("Server say \"m" + std::to_string(i) + "\""));
  const std::string log = Log(events);
  const PlayerList players = MakePlayers({"Bob"}, {"Bob"});

  RecordingProgress full;
  Lines out;
  ASSERT_TRUE(DecodeChat(LogView(log), players, {}, out, full));
  EXPECT_EQ(out.size(), 5u);
  EXPECT_EQ(full.begins_, 1);
  EXPECT_EQ(full.maximum_, static_cast<double>(log.size()));
  EXPECT_EQ(full.shows_, 5);   // one caption per hit, none for the last search
  EXPECT_EQ(full.yields_, 6);  // one per step, the last search included
  EXPECT_EQ(full.ends_, 1);
  // rfind gives a 0-based index; adding 1 makes it 1-based like the captions.
  const Pos lastHit = static_cast<Pos>(log.rfind("say")) + 1;
  EXPECT_EQ(full.last_, "decodificando chat " + std::to_string(lastHit));

  // "Cancelar" pressed during the second caption: the scan stops after that
  // hit and keeps its lines; earlier results are cleared.
  RecordingProgress cancel(2);
  out = {"stale"};
  ASSERT_TRUE(DecodeChat(LogView(log), players, {}, out, cancel));
  // "stale" is gone, so earlier results are cleared before decoding even when the scan is
  // cancelled.
  EXPECT_EQ(out, (Lines{"(SERVER) say: m0", "(SERVER) say: m1"}));
  EXPECT_EQ(cancel.shows_, 2);
  EXPECT_EQ(cancel.yields_, 2);
  EXPECT_EQ(cancel.ends_, 1);
}

}  // namespace
}  // namespace quillet
