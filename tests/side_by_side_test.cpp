// Scans cut into ranges of hit positions and run side by side: the joined
// ranges give the lines of one scan over the whole log, wherever the cuts fall.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

#include "chat/chat.h"
#include "preview/preview.h"
#include "reports/cvars.h"
#include "shell/parallel.h"
#include "test_util.h"

namespace quillet {
namespace {

using test::Line;
using test::Log;
using test::RecordingProgress;
using Lines = std::vector<std::string>;

// Every kind of hit, hits that overlap ("saysay"), a hit cut by the end of
// the buffer and walks that run to it (the last line has no closing quotes).
std::string TrickyLog() {
  return Log({Line(R"(Server cvar "mp_timelimit" = "30")"),
              Line(R"("Bob<12><STEAM_0:0:7><CT>" say "say saysay")"),
              Line(R"("Ann<3><STEAM_0:1:5><TERRORIST>" say_team "rush b")"),
              Line(R"("Zed<7><STEAM_0:0:9><SPECTATOR>" say "nice shot")"),
              Line(R"("Adm<1><STEAM_0:0:3><>" triggered "amx_tsay" (text "regroup now"))"),
              Line(R"("Console<0><><>" triggered "amx_csay" (text "map changes soon"))"),
              Line(R"("Adm<1><STEAM_0:0:3><>" triggered "amx_psay" (target "Bob<12><STEAM_0:0:7><>") (text "stop"))"),
              Line(R"("Adm<1><STEAM_0:0:3><>" triggered "amx_chat" (text "admins only"))"),
              Line(R"("Console<0><><>" triggered "amx_chat" (text "from the console"))"),
              Line(R"(Server say "restart in 10")"),
              Line(R"(SERVER CVAR "sv_gravity" = "800")"),
              Line(R"("Bob<12><STEAM_0:0:7><CT>" say "shot)")}) +
         "L 10/18/2007 - 16:41:02: Server cvar \"sv_cheats\" = \"0";
}

PlayerList AllSelected(std::initializer_list<const char*> names) {
  PlayerList players;
  for (const char* n : names) players.Add(n);
  players.SelectAll();
  return players;
}

// The scans that take a range, each giving its lines.
struct RangedScan {
  const char* name;
  std::function<Lines(const LogView&, HitRange)> scan;
};

std::vector<RangedScan> RangedScans(const PlayerList& players, const ChatFilters& filters) {
  return {
      {"cvars", [](const LogView& v, HitRange r) { return ScanServerVarsIn(v, r); }},
      {"amx chat", [](const LogView& v, HitRange r) { return ScanAmxChatIn(v, r); }},
      {"chat", [&](const LogView& v, HitRange r) {
         Lines lines;
         DecodeChatIn(v, players, filters, r, lines);
         return lines;
       }},
  };
}

Lines Joined(const RangedScan& s, const std::string& text, const std::vector<Pos>& cuts) {
  Lines all;
  Pos from = 1;
  for (std::size_t k = 0; k <= cuts.size(); ++k) {
    const Pos to = k < cuts.size() ? cuts[k] : static_cast<Pos>(text.size()) + 1;
    for (std::string& line : s.scan(LogView(text), {from, to})) all.push_back(std::move(line));
    from = to;
  }
  return all;
}

// The first position of a passing word found by ranges in order, as the
// search over the whole buffer would find it.
Pos JoinedWord(const std::string& text, const NoCaseNeedle& word, int mode, const std::vector<Pos>& cuts) {
  Pos from = 1;
  for (std::size_t k = 0; k <= cuts.size(); ++k) {
    const Pos to = k < cuts.size() ? cuts[k] : static_cast<Pos>(text.size()) + 1;
    const Pos p = FindPassingWord(LogView(text), word, mode, {from, to}, NoProgress(), {});
    if (p != 0) return p;
    from = to;
  }
  return 0;
}

TEST(SideBySide, EveryCutOfASmallLogGivesTheWholeScan) {
  const std::string text = TrickyLog();
  const Pos end = static_cast<Pos>(text.size()) + 1;
  const PlayerList players = AllSelected({"Adm", "Ann", "Bob", "Zed"});
  const ChatFilters filters;
  for (const RangedScan& s : RangedScans(players, filters)) {
    const Lines whole = s.scan(LogView(text), LogView(text).Whole());
    ASSERT_FALSE(whole.empty()) << s.name;
    for (Pos cut = 1; cut <= end; ++cut) {
      ASSERT_EQ(Joined(s, text, {cut}), whole) << s.name << ", cut at " << cut;
    }
    for (Pos a = 1; a <= end; a += 7) {
      for (Pos b = a; b <= end; b += 11) ASSERT_EQ(Joined(s, text, {a, b}), whole) << s.name << ", " << a << " " << b;
    }
  }
  struct Word {
    const char* word;
    int mode;
  };
  for (const Word w : {Word{"shot", 0}, Word{"saysay", 0}, Word{"CT", 1}, Word{"STEAM", 1}, Word{"absent", 0},
                       Word{"", 0}, Word{"0", 1}}) {
    const NoCaseNeedle needle(w.word);
    const Pos whole = FindPassingWord(LogView(text), needle, w.mode, LogView(text).Whole(), NoProgress(), {});
    for (Pos cut = 1; cut <= end; ++cut) {
      ASSERT_EQ(JoinedWord(text, needle, w.mode, {cut}), whole) << w.word << ", cut at " << cut;
    }
  }
}

TEST(SideBySide, ThreadsOverTheSampleLogGiveTheWholeScan) {
  const std::string text = test::ReadFile(QUILLET_SOURCE_DIR "/examples/sample.log");
  const LogView view(text);
  PlayerList players;
  for (const char* n : {"Bob", "Krüger", "Nadia", "Wade", "王小明"}) players.Add(n);
  players.SelectAll();
  ChatFilters filters;
  filters.hide[static_cast<std::size_t>(ChatFilter::SayTeam)] = true;
  Lines decoded;
  RecordingProgress progress;
  ASSERT_TRUE(DecodeChat(view, players, filters, decoded, progress));
  const struct {
    const char* name;
    Lines whole;
    std::function<Lines(const LogView&, HitRange)> scan;
  } cases[] = {
      {"cvars", ScanServerVars(view), [](const LogView& v, HitRange r) { return ScanServerVarsIn(v, r); }},
      {"amx chat", ScanAmxChat(view, NoProgress()), [](const LogView& v, HitRange r) { return ScanAmxChatIn(v, r); }},
      {"chat", decoded, [&](const LogView& v, HitRange r) {
         Lines lines;
         DecodeChatIn(v, players, filters, r, lines);
         return lines;
       }},
  };
  for (const auto& c : cases) {
    ASSERT_FALSE(c.whole.empty()) << c.name;
    for (std::size_t parts : {1, 2, 3, 8, 64}) {
      EXPECT_EQ(ScanSideBySide(view, c.scan, parts, 1), c.whole) << c.name << " in " << parts << " parts";
    }
  }
  for (const auto& [word, mode] : {std::pair{"round", 0}, std::pair{"TERRORIST", 1}, std::pair{"zzz", 0}}) {
    const std::string whole = SearchWordInLog(view, word, mode, NoProgress(), true);
    for (std::size_t parts : {2, 5, 64}) EXPECT_EQ(SearchWordSideBySide(view, word, mode, parts, 1), whole) << word;
  }
}

TEST(SideBySide, RangesCoverTheBufferOnce) {
  const std::string text(100, 'x');
  struct Case {
    std::size_t parts;
    Pos minBytes;
    std::vector<std::pair<Pos, Pos>> expected;
  };
  const Case cases[] = {
      {1, 1, {{1, 101}}},
      {4, 1, {{1, 26}, {26, 51}, {51, 76}, {76, 101}}},
      {3, 1, {{1, 34}, {34, 67}, {67, 101}}},
      {4, 40, {{1, 51}, {51, 101}}},     // no range shorter than 40 bytes
      {4, 1000, {{1, 101}}},             // a small log is one range
      {0, 1, {{1, 101}}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<Pos, Pos>> got;
    for (const HitRange r : CutIntoRanges(LogView(text), c.parts, c.minBytes)) got.emplace_back(r.from, r.to);
    EXPECT_EQ(got, c.expected) << c.parts << " parts, " << c.minBytes;
  }
  const std::vector<HitRange> empty = CutIntoRanges(LogView(""), 4, 1);
  ASSERT_EQ(empty.size(), 1u);
  EXPECT_EQ(empty[0].from, 1);
  EXPECT_EQ(empty[0].to, 1);
}

TEST(SideBySide, EveryJobRunsAndAFailureReachesTheCaller) {
  std::atomic<int> ran{0};
  RunSideBySide(5, [&](std::size_t) { ++ran; });
  EXPECT_EQ(ran, 5);
  ran = 0;
  EXPECT_THROW(RunSideBySide(4,
                             [&](std::size_t k) {
                               ++ran;
                               if (k == 2) throw std::runtime_error("part 2");
                             }),
               std::runtime_error);
  EXPECT_EQ(ran, 4);  // the others ran to their end first
}

}  // namespace
}  // namespace quillet
