// Scans cut into ranges of hit positions and run side by side: the joined
// ranges give the lines of one scan over the whole log, wherever the cuts fall.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <random>
#include <stdexcept>

#include "app/app_state.h"
#include "chat/chat.h"
#include "exec/hit_scan.h"
#include "exec/parallel.h"
#include "logio/file_io.h"
#include "preview/preview.h"
#include "reports/cvars.h"
#include "reports/player_finder.h"
#include "reports_test_util.h"
#include "scan_as_read.h"
#include "test_util.h"
#include "text/encoding.h"

namespace quillet {
namespace {

using test::Line;
using test::Log;
using test::RecordingProgress;
using Lines = std::vector<std::string>;

// Every kind of hit, hits that overlap ("saysay"), a hit cut by the end of
// the buffer and walks that run to it (the last line has no closing quotes).
std::string TrickyLog() {
  return Log({Line(R"(Server cvar "mp_timelimit" = "30")"), Line(R"("Bob<12><STEAM_0:0:7><CT>" say "say saysay")"),
              Line(R"("Ann<3><STEAM_0:1:5><TERRORIST>" say_team "rush b")"),
              Line(R"("Zed<7><STEAM_0:0:9><SPECTATOR>" say "nice shot")"),
              Line(R"("Adm<1><STEAM_0:0:3><>" triggered "amx_tsay" (text "regroup now"))"),
              Line(R"("Console<0><><>" triggered "amx_csay" (text "map changes soon"))"),
              Line(R"("Adm<1><STEAM_0:0:3><>" triggered "amx_psay" (target "Bob<12><STEAM_0:0:7><>") (text "stop"))"),
              Line(R"("Adm<1><STEAM_0:0:3><>" triggered "amx_chat" (text "admins only"))"),
              Line(R"("Console<0><><>" triggered "amx_chat" (text "from the console"))"),
              Line(R"(Server say "restart in 10")"), Line(R"(SERVER CVAR "sv_gravity" = "800")"),
              Line(R"("Bob<12><STEAM_0:0:7><CT>" say "shot)")}) +
         "L 10/18/2007 - 16:41:02: Server cvar \"sv_cheats\" = \"0";
}

PlayerList AllSelected(std::initializer_list<const char*> names) {
  PlayerList players;
  for (const char* n : names) players.Add(n);
  players.SelectAll();
  return players;
}

// The hit scans.
struct NamedScan {
  const char* name;
  HitScan scan;
};

std::vector<NamedScan> HitScans(const PlayerList& players, const ChatFilters& filters) {
  return {{"cvars", ServerVarsScan()}, {"amx chat", AmxChatScan()}, {"chat", ChatScan(players, filters)}};
}

// The scan as parts side by side would run it: each range with a view of its own.
RangeScan InRanges(const HitScan& scan) {
  return [&scan](const LogView& v, HitRange r, Lines& lines) { ScanHits(v, scan, r, lines, NoProgress()); };
}

Lines Joined(const NamedScan& s, const std::string& text, const std::vector<Pos>& cuts) {
  Lines all;
  Pos from = 1;
  for (std::size_t k = 0; k <= cuts.size(); ++k) {
    const Pos to = k < cuts.size() ? cuts[k] : static_cast<Pos>(text.size()) + 1;
    ScanHits(LogView(text), s.scan, {from, to}, all, NoProgress());
    from = to;
  }
  return all;
}

// The first position of a passing word found by ranges in order, as the
// search over the whole buffer would find it.
Pos JoinedWord(const std::string& text, const HitSearch& word, const std::vector<Pos>& cuts) {
  Pos from = 1;
  for (std::size_t k = 0; k <= cuts.size(); ++k) {
    const Pos to = k < cuts.size() ? cuts[k] : static_cast<Pos>(text.size()) + 1;
    const Pos p = FindHit(LogView(text), word, {from, to}, NoProgress());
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
  for (const NamedScan& s : HitScans(players, filters)) {
    Lines whole;
    ScanHits(LogView(text), s.scan, LogView(text).Whole(), whole, NoProgress());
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
    const HitSearch search = WordSearch(w.word, w.mode);
    const Pos whole = FindHit(LogView(text), search, LogView(text).Whole(), NoProgress());
    for (Pos cut = 1; cut <= end; ++cut) {
      ASSERT_EQ(JoinedWord(text, search, {cut}), whole) << w.word << ", cut at " << cut;
    }
    for (std::size_t parts : {2, 5, 64}) {
      ASSERT_EQ(RunHitSearch(LogView(text), search, NoProgress(), parts, 1), whole) << w.word << " in " << parts;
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
  const Lines wholes[] = {ScanServerVars(view), ScanAmxChat(view), decoded};
  const std::vector<NamedScan> scans = HitScans(players, filters);
  for (std::size_t i = 0; i < scans.size(); ++i) {
    ASSERT_FALSE(wholes[i].empty()) << scans[i].name;
    for (std::size_t parts : {1, 2, 3, 8, 64}) {
      EXPECT_EQ(ScanSideBySide(view, InRanges(scans[i].scan), parts, 1), wholes[i])
          << scans[i].name << " in " << parts << " parts";
    }
  }
  for (const auto& [word, mode] : {std::pair{"round", 0}, std::pair{"TERRORIST", 1}, std::pair{"zzz", 0}}) {
    RecordingProgress shown;
    const Pos whole = RunHitSearch(view, WordSearch(word, mode), shown);
    for (std::size_t parts : {2, 5, 64}) {
      EXPECT_EQ(RunHitSearch(view, WordSearch(word, mode), NoProgress(), parts, 1), whole) << word;
    }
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
      {4, 40, {{1, 51}, {51, 101}}},  // no range shorter than 40 bytes
      {4, 1000, {{1, 101}}},          // a small log is one range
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

TEST(SideBySide, EveryJobRunsOnceAndAFailureReachesTheCaller) {
  // A thread for each job, and fewer threads taking the jobs in turn.
  for (const std::size_t threads : {0, 1, 3, 40}) {
    std::vector<std::atomic<int>> ran(20);
    RunSideBySide(
        ran.size(), [&](std::size_t k) { ++ran[k]; }, threads);
    for (std::size_t k = 0; k < ran.size(); ++k) EXPECT_EQ(ran[k], 1) << "job " << k << ", " << threads << " threads";
    std::atomic<int> count{0};
    EXPECT_THROW(RunSideBySide(
                     6,
                     [&](std::size_t k) {
                       ++count;
                       if (k == 2) throw std::runtime_error("job 2");
                     },
                     threads),
                 std::runtime_error);
    EXPECT_EQ(count, 6) << threads;  // the others ran to their end first
  }
}

// A phrase gathered part by part as the bytes come in: every occurrence, in
// order, wherever the parts start and the steps end (an occurrence cut by a
// step, by a part's end or by the size the file had is found once all of it
// is in).
TEST(ScanWhileRead, APhraseScanFindsEveryOccurrence) {
  std::mt19937 rng(20261213);
  std::string text = TrickyLog();
  for (int i = 0; i < 20; ++i) text += TrickyLog();
  for (const char* phrase : {"say", "SAYSAY", "\"amx", ": Server cvar \"", "\n", "shot\")", "absent", "L"}) {
    const std::vector<Pos> all = test::Occurrences(text, phrase);
    for (int round = 0; round < 40; ++round) {
      const std::size_t size = round % 2 == 0 ? text.size() : rng() % (text.size() + 1);
      std::vector<Pos> starts = {1};
      for (std::size_t n = rng() % 4; n > 0; --n) starts.push_back(1 + static_cast<Pos>(rng() % (size + 1)));
      std::sort(starts.begin(), starts.end());
      PhraseScan scan(phrase);
      test::ScanAsRead(scan, text, size, starts, [&](std::size_t n) { return rng() % n; });
      const std::optional<KnownHits> hits = scan.TakeHits();
      ASSERT_TRUE(hits.has_value()) << phrase;
      ASSERT_EQ(hits->at, all) << phrase << ", round " << round;
    }
    // Finished without a beginning, and finished again: the whole buffer each time.
    PhraseScan scan(phrase);
    for (int again = 0; again < 2; ++again) {
      scan.Finish(LogView(text));
      EXPECT_EQ(scan.TakeHits()->at, all) << phrase;
    }
  }
}

// A view that holds the places of a phrase answers every search for it as the
// buffer would, searches that go back included; other phrases are searched
// for in the buffer.
TEST(ScanWhileRead, AViewWithKnownPlacesAnswersAsTheBuffer) {
  const std::string text = TrickyLog();
  const LogView plain(text);
  std::vector<KnownHits> known;
  for (const char* phrase : {"say", "\"amx"}) {
    PhraseScan scan(phrase);
    scan.Run(plain, 3, 1);
    known.push_back(*scan.TakeHits());
  }
  const LogView view(text, &known);
  std::mt19937 rng(7);
  const Pos end = plain.Length() + 2;
  for (const char* phrase : {"say", "SAY", "\"AMX", "shot", "saysay"}) {
    const NoCaseNeedle needle(phrase);
    for (int i = 0; i < 3000; ++i) {
      const Pos from = static_cast<Pos>(rng() % static_cast<unsigned>(end + 1)) - 1;
      const Pos before = i % 3 == 0 ? end : from + static_cast<Pos>(rng() % 200);
      // Then on from each answer, as the scans go.
      Pos p = from;
      for (int step = 0; step < 4; ++step) {
        const Pos hit = view.FindNoCase(needle, p, before);
        ASSERT_EQ(hit, plain.FindNoCase(needle, p, before)) << phrase << " from " << p << " before " << before;
        if (hit == 0) break;
        p = hit + 1;
      }
    }
  }
}

// A phrase found at more places than a list of modest size holds is given
// up: the searches then read the buffer.
TEST(ScanWhileRead, ATooCommonPhraseIsGivenUp) {
  const std::string text(std::size_t{1} << 21, 'a');
  PhraseScan scan("a");
  scan.Run(LogView(text), 2, 1);
  EXPECT_FALSE(scan.TakeHits().has_value());
  PhraseScan rare("b");
  rare.Run(LogView(text), 2, 1);
  const std::optional<KnownHits> none = rare.TakeHits();
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none->at.empty());
}

// Checks what a lines scan took: every line that holds the phrase, once, in
// order; each stretch's lines end with their line feeds (the log's last line
// may have none); each stretch holds the places of the phrase in its own text.
void ExpectLinesOf(std::optional<std::vector<CopiedLines>> taken, const std::string& text, std::string_view phrase,
                   const std::string& what) {
  ASSERT_TRUE(taken.has_value()) << what;
  std::string joined;
  for (const CopiedLines& stretch : *taken) {
    ASSERT_FALSE(stretch.text.empty()) << what;
    Pos first = 1;
    for (const Pos last : stretch.lastOfLine) {
      ASSERT_LE(first, last) << what;
      const std::string_view line = LogView(stretch.text).Range(first, last);
      EXPECT_EQ(line.find('\n'), line.back() == '\n' ? line.size() - 1 : std::string_view::npos) << what;
      EXPECT_TRUE(test::ContainsNoCase(line, phrase)) << what;
      first = last + 1;
    }
    EXPECT_EQ(first, static_cast<Pos>(stretch.text.size()) + 1) << what;
    ASSERT_EQ(stretch.known.size(), 1u) << what;
    EXPECT_EQ(stretch.known[0].at, test::Occurrences(stretch.text, phrase)) << what;
    joined += stretch.text;
  }
  EXPECT_EQ(joined, test::LinesHolding(text, phrase)) << what;
}

// The lines that hold a phrase, copied part by part as the bytes come in:
// lines that start in one part and end in another (or span a few short
// parts), a part that starts on a line feed, lines with several hits, a log
// whose last line has no line feed, and a file that grew while it was read.
// Bytes the scan lets go of are overwritten as it goes.
TEST(ScanWhileRead, TheLinesOfAPhraseAreCopiedEachOnce) {
  std::mt19937 rng(20261213);
  std::string text;
  for (int i = 0; i < 30; ++i) {
    text += TrickyLog() + "\r\n";
    text += Log({Line(R"("Bob<12><STEAM_0:0:7><CT>" say "say it, SAY it")"), Line("World triggered \"Round_End\"")});
  }
  text += "\n\n";
  text += Line(R"("Bob<12><STEAM_0:0:7><CT>" say "last")");
  // The longest line allowed reaches past every line here but is short
  // enough that parts of a few kilobytes let go of their first bytes.
  constexpr Pos kLongest = 200;
  for (const char* phrase : {"say", "SAYSAY", "\"amx", "shot\")", "absent", "L", "\n"}) {
    for (int round = 0; round < 30; ++round) {
      const std::size_t size = round % 2 == 0 ? text.size() : text.size() - rng() % 300;
      std::vector<Pos> starts = {1};
      for (std::size_t n = rng() % 6; n > 0; --n) {
        // Parts of any length, a few shorter than a line.
        const Pos at = round % 3 == 0 ? starts.back() + 1 + static_cast<Pos>(rng() % 150)
                                      : 1 + static_cast<Pos>(rng() % (size + 1));
        starts.push_back(std::min<Pos>(at, static_cast<Pos>(size) + 1));
      }
      if (round % 5 == 4) {
        // Parts that start right after a line feed.
        for (std::size_t feed = text.find('\n', rng() % 400); feed != std::string::npos && feed < size;
             feed = text.find('\n', feed + 1 + rng() % 3000)) {
          starts.push_back(static_cast<Pos>(feed) + 2);
        }
      }
      std::sort(starts.begin(), starts.end());
      starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
      PhraseLinesScan scan(phrase, kLongest);
      test::ScanAsRead(scan, text, size, starts, [&](std::size_t n) { return rng() % n; });
      ExpectLinesOf(scan.TakeLines(), text, phrase, std::string(phrase) + ", round " + std::to_string(round));
    }
  }
  // Over a buffer already in memory, on threads.
  PhraseLinesScan scan("say");
  scan.Run(LogView(text), 3, 1);
  ExpectLinesOf(scan.TakeLines(), text, "say", "run");
  // An empty phrase holds no line.
  PhraseLinesScan empty("");
  empty.Run(LogView(text), 3, 1);
  const std::optional<std::vector<CopiedLines>> none = empty.TakeLines();
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none->empty());
}

// A line longer than the longest allowed gives the scan up when it holds the
// phrase, wherever it stands; one that does not is passed over. So do copies
// that would take more than a quarter of the log.
TEST(ScanWhileRead, ATooLongLineOrTooManyLinesGiveTheLinesScanUp) {
  constexpr Pos kLongest = 100;
  const std::string chat = Line(R"("Bob<12><STEAM_0:0:7><CT>" say "hi")") + "\n";
  const std::string tail = "\n" + chat + chat;
  const std::string longSay = Line(R"("Bob<12><STEAM_0:0:7><CT>" say ")") + std::string(120, 'x') + "\"";
  const std::string longOther = Line("World triggered ") + std::string(300, 'y');
  std::mt19937 rng(5);
  for (const std::size_t before : {0, 1, 3, 40}) {
    std::string head;
    for (std::size_t i = 0; i < before; ++i) head += chat;
    for (const bool ends : {false, true}) {
      const std::string withLong = head + longSay + (ends ? "" : tail);
      const std::string passed = head + longOther + (ends ? "" : tail);
      for (int round = 0; round < 10; ++round) {
        std::vector<Pos> starts = {1};
        if (round > 0) starts.push_back(1 + static_cast<Pos>(rng() % withLong.size()));
        PhraseLinesScan given(kChatHitPhrase, kLongest);
        test::ScanAsRead(given, withLong, withLong.size(), starts, [&](std::size_t n) { return rng() % n; });
        EXPECT_FALSE(given.TakeLines().has_value()) << before << " " << ends << " " << round;
        PhraseLinesScan kept(kChatHitPhrase, kLongest);
        test::ScanAsRead(kept, passed, passed.size(), starts, [&](std::size_t n) { return rng() % n; });
        ExpectLinesOf(kept.TakeLines(), passed, kChatHitPhrase, "passed over");
      }
    }
  }
  // Chat on every line: the copies would be the log itself.
  std::string allChat;
  while (allChat.size() < (std::size_t{3} << 20)) allChat += chat;
  PhraseLinesScan many(kChatHitPhrase);
  many.Run(LogView(allChat), 2, 1);
  EXPECT_FALSE(many.TakeLines().has_value());
  PhraseLinesScan few("absent");
  few.Run(LogView(allChat), 2, 1);
  ASSERT_TRUE(few.TakeLines().has_value());
}

// Every place of `needle` as `view` finds them, one search after the other.
std::vector<Pos> AllFound(const LogView& view, const NoCaseNeedle& needle) {
  std::vector<Pos> found;
  for (Pos p = view.FindNoCase(needle, 1); p != 0; p = view.FindNoCase(needle, p + 1)) found.push_back(p);
  return found;
}

// Every way the state's buffer is filled again: anew, after it was dropped,
// and at an open.
const std::pair<const char*, std::function<void(AppState&, const std::string&)>> kRefills[] = {
    {"filled anew", [](AppState& s, const std::string& t) { s.BufferToFill() = t; }},
    {"dropped",
     [](AppState& s, const std::string& t) {
       s.DropBuffer();
       s.BufferToFill() = t;
     }},
    {"opened",
     [](AppState& s, const std::string& t) {
       s.ResetForOpen();
       s.BufferToFill() = t;
     }},
};

// The desktop program's state finds a phrase's places once per buffer. A
// buffer filled anew, dropped or emptied for an open is searched for its own
// text, never with the places found in the one before (here of the same
// length, with the phrase elsewhere).
TEST(ScanWhileRead, TheStateSearchesANewBufferForItsOwnText) {
  const std::string first = TrickyLog();
  std::string second = first;
  std::rotate(second.begin(), second.begin() + static_cast<std::ptrdiff_t>(second.size() / 3), second.end());
  const NoCaseNeedle say("say"), amx("\"amx");
  for (const auto& [how, refill] : kRefills) {
    AppState state;
    state.BufferToFill() = first;
    EXPECT_EQ(AllFound(state.ViewFor("SAY"), say), AllFound(LogView(first), say)) << how;
    EXPECT_EQ(AllFound(state.ViewFor("say"), say), AllFound(LogView(first), say)) << how;  // found once
    refill(state, second);
    EXPECT_EQ(AllFound(state.View(), say), AllFound(LogView(second), say)) << how;
    EXPECT_EQ(AllFound(state.ViewFor("say"), say), AllFound(LogView(second), say)) << how;
    EXPECT_EQ(AllFound(state.ViewFor("\"amx"), amx), AllFound(LogView(second), amx)) << how;
    EXPECT_EQ(AllFound(state.ViewFor("\"amx"), say), AllFound(LogView(second), say)) << how;
  }
}

// The scans given to the file read see its parts as they come in, and are
// finished over the text read: the same places and players as scans of the
// text, the bytes past the size the file system gave included.
TEST(ScanWhileRead, TheFileReadAdvancesItsScans) {
  std::string text;
  while (text.size() < 1'200'000) text += TrickyLog();  // a part is read in steps of 512 KiB
  const std::string path = test::WriteTempFile("scan-while-read/log.log", text);
  // One part read in steps; two parts, each read in steps, by one thread and
  // by two; many parts for three threads.
  const std::pair<std::size_t, unsigned> reads[] = {{1 << 21, 1}, {600 << 10, 1}, {600 << 10, 2}, {64 << 10, 3}};
  for (const auto& [partBytes, threads] : reads) {
    PhraseScan say("say");
    PlayerFinderScan finder;
    std::string read;
    const FileResult r = ReadWholeFile(path, read, false, ReadOptions{partBytes, threads, {&say, &finder}});
    ASSERT_TRUE(r.ok);
    ASSERT_TRUE(r.scanned);
    ASSERT_EQ(read, text);
    say.Finish(LogView(read));
    finder.Finish(LogView(read));
    EXPECT_EQ(say.TakeHits()->at, test::Occurrences(text, "say")) << partBytes << " " << threads;
    PlayerList players;
    FindPlayers(LogView(text), players);
    EXPECT_EQ(finder.TakePlayers().items(), players.items()) << partBytes << " " << threads;
  }
  // A file whose size says 0 but holds bytes: all of them come after the parts.
  PhraseScan name("Name:");
  std::string status;
  const FileResult r = ReadWholeFile("/proc/self/status", status, false, ReadOptions{4096, 0, {&name}});
  ASSERT_TRUE(r.ok && r.scanned);
  name.Finish(LogView(status));
  EXPECT_EQ(name.TakeHits()->at, std::vector<Pos>{1});
}

}  // namespace
// Counting steps (the desktop's reads): a Yield and a cancel test before
// each step, the last one that finds nothing left included; the count shown
// after each step; a cancel ends the run at once.
TEST(RunCountingSteps, TheProtocolOfEachRun) {
  struct Case {
    const char* what;
    std::vector<std::int64_t> counts;  // what the steps give before nothing is left
    bool cancel;
    bool whole;
    std::vector<std::string> steps;
  };
  const Case cases[] = {
      {"no step", {}, false, true, {"B:10", "Y", "C", "E"}},
      {"two steps", {4, 10}, false, true, {"B:10", "Y", "C", "S:Reading 4", "Y", "C", "S:Reading 10", "Y", "C", "E"}},
      {"cancelled before the first", {4, 10}, true, false, {"B:10", "Y", "C", "E"}},
  };
  for (const Case& c : cases) {
    test::StepLog log(c.cancel);
    std::size_t next = 0;
    const bool whole = RunCountingSteps(
        10, "Reading ",
        [&]() -> std::optional<std::int64_t> {
          if (next == c.counts.size()) return std::nullopt;
          return c.counts[next++];
        },
        log);
    EXPECT_EQ(whole, c.whole) << c.what;
    EXPECT_EQ(log.steps, c.steps) << c.what;
  }
}

}  // namespace quillet
