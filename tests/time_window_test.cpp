// The time window: the typed times, a line's time, and the cut, by its scan
// and by its bisection, against a plain reading of the rule.
#include "logio/time_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "reports/player_finder.h"
#include "scan_as_read.h"
#include "test_util.h"

namespace quillet {
namespace {

// The rule read plainly: every line with its own time or the time it takes,
// kept or not, joined.
std::string ReferenceCut(const std::string& buffer, const TimeWindow& window) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < buffer.size();) {
    const std::size_t lf = buffer.find('\n', start);
    const std::size_t end = lf == std::string::npos ? buffer.size() : lf + 1;
    lines.push_back(buffer.substr(start, end - start));
    start = end;
  }
  std::vector<std::optional<LogTime>> times;
  for (const std::string& line : lines) times.push_back(LineTime(line));
  const auto firstTimed = std::find_if(times.begin(), times.end(), [](const auto& t) { return t.has_value(); });
  if (firstTimed == times.end()) return "";
  std::string out;
  LogTime current = **firstTimed;
  bool keptAny = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (times[i]) current = *times[i];
    if (current < window.since || current > window.until) continue;
    if (!keptAny && i > 0) out += '\n';
    keptAny = true;
    out += lines[i];
  }
  return out;
}

bool ReferenceInOrder(const std::string& buffer) {
  std::optional<LogTime> last;
  for (std::size_t start = 0; start < buffer.size();) {
    const std::size_t lf = buffer.find('\n', start);
    const std::size_t end = lf == std::string::npos ? buffer.size() : lf + 1;
    if (const auto t = LineTime(std::string_view(buffer).substr(start, end - start))) {
      if (last && *t < *last) return false;
      last = t;
    }
    start = end;
  }
  return true;
}

std::string Joined(const std::vector<std::string_view>& pieces) {
  std::string s;
  for (const std::string_view piece : pieces) s += piece;
  return s;
}

// The order as a scan in parts finds it, the parts' bytes coming in as a
// read brings them.
bool InOrderAsRead(const std::string& buffer, std::mt19937& random) {
  std::vector<Pos> starts = {1};
  for (Pos p = 1 + static_cast<Pos>(random() % 40); p <= static_cast<Pos>(buffer.size());
       p += 1 + static_cast<Pos>(random() % 60)) {
    starts.push_back(p);
  }
  TimeOrderScan scan;
  test::ScanAsRead(scan, buffer, buffer.size(), starts, [&](std::size_t n) { return random() % n; });
  return scan.Span().inOrder;
}

// Every road to the order gives the plain order.
void ExpectEveryOrderCheckAgrees(const std::string& buffer, std::mt19937& random) {
  const bool inOrder = ReferenceInOrder(buffer);
  EXPECT_EQ(TimedLinesInOrder(buffer, 1), inOrder);
  EXPECT_EQ(TimedLinesInOrder(buffer, 3, 1 + static_cast<Pos>(random() % 64)), inOrder);
  EXPECT_EQ(InOrderAsRead(buffer, random), inOrder);
}

// Every road to the window gives the plain rule's bytes.
void ExpectEveryCutAgrees(const std::string& buffer, const TimeWindow& window) {
  const std::string expected = ReferenceCut(buffer, window);
  EXPECT_EQ(Joined(TimeWindowPieces(buffer, window)), expected);
  const bool inOrder = ReferenceInOrder(buffer);
  if (inOrder) {
    EXPECT_EQ(Joined(TimeWindowPiecesInOrder(buffer, window)), expected);
  }
  std::string cut = buffer;
  CutToTimeWindow(cut, window);
  EXPECT_EQ(cut, expected);
  cut = buffer;
  CutToTimeWindow(cut, window, inOrder);
  EXPECT_EQ(cut, expected);
}

LogTime At(int hour, int minute, int second, int day = 18) { return MakeLogTime(2007, 10, day, hour, minute, second); }
constexpr LogTime kNone = 0;  // an open end in the tables below

TimeWindow Window(LogTime since, LogTime until) {
  TimeWindow w;
  if (since != kNone) w.since = since;
  if (until != kNone) w.until = until;
  return w;
}

TEST(TimeWindow, TypedTimes) {
  struct Case {
    std::string text;
    std::optional<LogTime> since, until;  // nothing: wrong usage
  };
  const LogTime noon = MakeLogTime(2024, 2, 29, 12, 30, 0);
  const std::vector<Case> cases = {
      {"02/29/2024 - 12:30:00", noon, noon},
      {"2024-02-29 12:30", noon, noon},
      {"2024-02-29T12:30", noon, noon},
      {"2024-02-29 12:30:00", noon, noon},
      {"2024-02-29T12:30:00", noon, noon},
      {"2024-02-29", MakeLogTime(2024, 2, 29, 0, 0, 0), MakeLogTime(2024, 2, 29, 23, 59, 59)},
      {"2000-02-29", MakeLogTime(2000, 2, 29, 0, 0, 0), MakeLogTime(2000, 2, 29, 23, 59, 59)},
      {"12/31/1999 - 23:59:59", MakeLogTime(1999, 12, 31, 23, 59, 59), MakeLogTime(1999, 12, 31, 23, 59, 59)},
      {"2023-02-29", {}, {}},  // no 29 February that year
      {"1900-02-29", {}, {}},
      {"2024-04-31", {}, {}},
      {"2024-13-01", {}, {}},
      {"2024-00-10", {}, {}},
      {"2024-01-00", {}, {}},
      {"2024-01-01 24:00", {}, {}},
      {"2024-01-01 12:60", {}, {}},
      {"2024-01-01 12:00:60", {}, {}},
      {"2024-1-01", {}, {}},
      {"2024-01-01 1:00", {}, {}},
      {"2024-01-01  12:00", {}, {}},
      {"2024-01-01t12:00", {}, {}},
      {"2024-01-01 12:00:00Z", {}, {}},
      {"2024-01-01 12", {}, {}},
      {" 2024-01-01", {}, {}},
      {"02/29/2024 12:30:00", {}, {}},
      {"02/29/2024", {}, {}},
      {"L 02/29/2024 - 12:30:00:", {}, {}},
      {"yesterday", {}, {}},
      {"", {}, {}},
      {"2024-0a-01", {}, {}},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.text);
    EXPECT_EQ(ParseWindowTime(tc.text, WindowEnd::kSince), tc.since);
    EXPECT_EQ(ParseWindowTime(tc.text, WindowEnd::kUntil), tc.until);
  }
}

TEST(TimeWindow, LineTimes) {
  struct Case {
    std::string line;
    std::optional<LogTime> time;
  };
  const std::vector<Case> cases = {
      {"L 10/18/2007 - 16:41:02: x", At(16, 41, 2)},
      {"L 10/18/2007 - 16:41:02: ", At(16, 41, 2)},
      {"L 99/99/2007 - 99:99:99: odd but timed", MakeLogTime(2007, 99, 99, 99, 99, 99)},
      {"L 10/18/2007 - 16:41:02:", {}},  // 24 bytes
      {"L 10/18/2007 - 16:41:02:x", {}},
      {"l 10/18/2007 - 16:41:02: x", {}},
      {"L 10-18-2007 - 16:41:02: x", {}},
      {"L 10/18/2007 - 16.41.02: x", {}},
      {"L 10/18/07 - 16:41:02: x", {}},
      {" L 10/18/2007 - 16:41:02: x", {}},
      {"L 1O/18/2007 - 16:41:02: x", {}},
      {"", {}},
  };
  for (const Case& tc : cases) EXPECT_EQ(LineTime(tc.line), tc.time) << tc.line;
}

TEST(TimeWindow, Ends) {
  using test::Line;
  const std::string untimed = "  a line of its own, no time\r\n";
  const std::string l1 = Line("one", "16:00:00") + "\n";
  const std::string l2 = Line("two", "16:00:10") + "\r\n";
  const std::string l3 = Line("three", "16:00:10") + "\n";
  const std::string l4 = Line("four", "16:00:20") + "\n";
  const std::string l5 = Line("five", "16:00:30");  // no line end: the buffer's last
  const std::string inOrder = untimed + l1 + l2 + untimed + l3 + l4 + l5;
  // A clock that jumps back: lines stay where they are.
  const std::string back1 = Line("back one", "15:59:55") + "\n";
  const std::string back2 = Line("back two", "16:00:05") + "\n";
  const std::string jumps = l1 + l2 + back1 + untimed + back2 + l4;
  struct Case {
    std::string name;
    std::string buffer;
    TimeWindow window;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"whole", inOrder, Window(kNone, kNone), inOrder},
      {"exact seconds", inOrder, Window(At(16, 0, 10), At(16, 0, 20)), "\n" + l2 + untimed + l3 + l4},
      {"one second", inOrder, Window(At(16, 0, 10), At(16, 0, 10)), "\n" + l2 + untimed + l3},
      {"between lines", inOrder, Window(At(16, 0, 1), At(16, 0, 19)), "\n" + l2 + untimed + l3},
      {"nothing between", inOrder, Window(At(16, 0, 11), At(16, 0, 19)), ""},
      {"before the first", inOrder, Window(At(15, 0, 0), At(15, 59, 59)), ""},
      {"up to the first", inOrder, Window(At(15, 0, 0), At(16, 0, 0)), untimed + l1},
      {"since the last", inOrder, Window(At(16, 0, 30), kNone), "\n" + l5},
      {"after the last", inOrder, Window(At(16, 0, 31), kNone), ""},
      {"until only", inOrder, Window(kNone, At(16, 0, 9)), untimed + l1},
      {"since only", inOrder, Window(At(16, 0, 20), kNone), "\n" + l4 + l5},
      {"ends crossed", inOrder, Window(At(16, 0, 20), At(16, 0, 10)), ""},
      {"other day", inOrder, Window(At(16, 0, 0, 19), kNone), ""},
      {"untimed follows its line", l1 + untimed, Window(At(16, 0, 0), At(16, 0, 0)), l1 + untimed},
      {"no timed line", untimed + untimed, Window(kNone, kNone), ""},
      {"empty", "", Window(kNone, kNone), ""},
      {"jumps back, early", jumps, Window(kNone, At(16, 0, 0)), l1 + back1 + untimed},
      {"jumps back, late", jumps, Window(At(16, 0, 5), kNone), "\n" + l2 + back2 + l4},
      {"jumps back, one second", jumps, Window(At(16, 0, 5), At(16, 0, 5)), "\n" + back2},
  };
  std::mt19937 random(7);
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    EXPECT_EQ(ReferenceCut(tc.buffer, tc.window), tc.expected);
    ExpectEveryCutAgrees(tc.buffer, tc.window);
    ExpectEveryOrderCheckAgrees(tc.buffer, random);
  }
}

// Most lines are placed by their prefix's bytes alone: a clock that goes
// down in any digit of the same date, lines of the same date whose clock is
// not a time, and a date that changes, each with a cut over every window end.
TEST(TimeWindow, OrderByPrefix) {
  struct Case {
    std::string name;
    std::vector<std::string> prefixes;  // each line's first bytes, a line feed after each
    bool inOrder;
  };
  const std::vector<Case> cases = {
      {"same second", {"L 10/18/2007 - 16:41:02: ", "L 10/18/2007 - 16:41:02: "}, true},
      {"second up", {"L 10/18/2007 - 16:41:02: ", "L 10/18/2007 - 16:41:03: "}, true},
      {"hour tens down", {"L 10/18/2007 - 16:41:02: ", "L 10/18/2007 - 06:59:59: "}, false},
      {"hour down", {"L 10/18/2007 - 16:41:02: ", "L 10/18/2007 - 15:59:59: "}, false},
      {"minute down", {"L 10/18/2007 - 16:41:02: ", "L 10/18/2007 - 16:40:59: "}, false},
      {"second down", {"L 10/18/2007 - 16:41:02: ", "L 10/18/2007 - 16:41:01: "}, false},
      {"odd digits", {"L 10/18/2007 - 16:41:02: ", "L 10/18/2007 - 99:99:99: "}, true},
      {"clock not a time between",
       {"L 10/18/2007 - 16:41:02: ", "L 10/18/2007 - 16:41:0x: ", "L 10/18/2007 - 16-41:00: ",
        "L 10/18/2007 - 16:41:00:x", "L 10/18/2007 - 16:41:03: "},
       true},
      {"down after a clock not a time",
       {"L 10/18/2007 - 16:41:02: ", "L 10/18/2007 - 16:41:0x: ", "L 10/18/2007 - 16:41:01: "},
       false},
      {"next day, clock down", {"L 10/18/2007 - 16:41:02: ", "L 10/19/2007 - 00:00:00: "}, true},
      {"year down, clock up", {"L 10/18/2007 - 16:41:02: ", "L 10/18/2006 - 17:00:00: "}, false},
      {"month down, later day", {"L 10/18/2007 - 16:41:02: ", "L 09/30/2007 - 16:41:02: "}, false},
      {"clock cut short", {"L 10/18/2007 - 16:41:02: ", "L 10/18/2007 - 16:41:0", "L 10/18/2007 - 16:41:03: "}, true},
  };
  std::mt19937 random(25);
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    std::string buffer;
    std::vector<LogTime> ends = {kNone};
    for (const std::string& prefix : tc.prefixes) {
      buffer += prefix + "event\n";
      if (const auto time = LineTime(prefix)) ends.insert(ends.end(), {*time - 1, *time, *time + 1});
    }
    EXPECT_EQ(ReferenceInOrder(buffer), tc.inOrder);
    ExpectEveryOrderCheckAgrees(buffer, random);
    for (const LogTime since : ends) {
      for (const LogTime until : ends) ExpectEveryCutAgrees(buffer, Window(since, until));
    }
  }
}

// Random windows over generated logs as they are, with their lines shuffled,
// with clocks that jump, and over random lines of a few times.
TEST(TimeWindow, EveryCutAgreesWithThePlainRule) {
  const std::string generated = test::ReadFile(std::string(QUILLET_FIXTURES) + "/logio/generated.log");
  ASSERT_FALSE(generated.empty());
  std::mt19937 random(20261213);
  std::vector<std::string> genLines;
  for (std::size_t start = 0; start < generated.size();) {
    const std::size_t end = std::min(generated.find('\n', start), generated.size() - 1) + 1;
    genLines.push_back(generated.substr(start, end - start));
    start = end;
  }
  const auto windowNear = [&](const std::string& buffer) {
    // Ends taken from the buffer's own times, a second off, or open.
    std::vector<LogTime> times;
    for (const std::string& line : genLines) times.push_back(LineTime(line).value_or(At(16, 40, 0)));
    const auto pick = [&]() -> LogTime {
      switch (random() % 4) {
        case 0:
          return kNone;
        case 1:
          return times[random() % times.size()] + 1;
        default:
          return times[random() % times.size()];
      }
    };
    (void)buffer;
    LogTime a = pick(), b = pick();
    if (a != kNone && b != kNone && a > b && random() % 4 != 0) std::swap(a, b);
    return Window(a, b);
  };
  std::vector<std::string> buffers = {generated, generated.substr(0, generated.size() - 1)};
  for (int round = 0; round < 6; ++round) {
    std::vector<std::string> lines = genLines;
    if (round % 2 == 0) {
      std::shuffle(lines.begin(), lines.end(), random);
    } else {
      // A clock jump: a stretch moved elsewhere; untimed lines and lines cut short mixed in.
      const std::size_t from = random() % lines.size(), count = random() % 40;
      std::rotate(lines.begin() + static_cast<long>(from),
                  lines.begin() + static_cast<long>(std::min(lines.size(), from + count)), lines.end());
      for (int k = 0; k < 10; ++k)
        lines.insert(lines.begin() + static_cast<long>(random() % lines.size()),
                     k % 2 ? "no time here\n" : "L 10/18/2007 - 16:4\n");
    }
    std::string joined;
    for (const std::string& line : lines) joined += line;
    buffers.push_back(joined);
  }
  // Random lines: a few times, untimed lines, CR LF, a last line with no end.
  for (int round = 0; round < 40; ++round) {
    std::string buffer;
    const int count = static_cast<int>(random() % 30);
    int second = 0;
    for (int i = 0; i < count; ++i) {
      const int kind = static_cast<int>(random() % 6);
      if (kind == 0) {
        buffer += "free text";
      } else {
        second = (round % 3 == 0) ? static_cast<int>(random() % 5) : second + static_cast<int>(random() % 2);
        buffer += test::Line("e", "16:00:0" + std::to_string(second % 10));
      }
      buffer += (random() % 3 == 0) ? "\r\n" : "\n";
    }
    if (random() % 2 == 0 && !buffer.empty()) buffer.pop_back();
    buffers.push_back(buffer);
  }
  for (std::size_t b = 0; b < buffers.size(); ++b) {
    SCOPED_TRACE("buffer " + std::to_string(b));
    ExpectEveryOrderCheckAgrees(buffers[b], random);
    for (int w = 0; w < 60; ++w) {
      const TimeWindow window = b < 8 ? windowNear(buffers[b])
                                      : Window(random() % 3 ? At(16, 0, static_cast<int>(random() % 8)) : kNone,
                                               random() % 3 ? At(16, 0, static_cast<int>(random() % 8)) : kNone);
      ExpectEveryCutAgrees(buffers[b], window);
      if (HasFailure()) return;
    }
  }
}

// A buffer cut into parts for the order check side by side: a jump back
// anywhere, at a part's edge too, is seen; in order, the cut is the rule's.
TEST(TimeWindow, OrderCheckSideBySide) {
  // Two days of a line a second, about 16 MB, in parts of 256 KB.
  std::string big;
  char line[96];
  for (int day = 18; day < 20; ++day) {
    for (int second = 0; second < 86400; ++second) {
      std::snprintf(line, sizeof line,
                    "L 10/%02d/2007 - %02d:%02d:%02d: an event line of some length, as servers write\n", day,
                    second / 3600, second / 60 % 60, second % 60);
      big += line;
    }
  }
  constexpr Pos kPart = Pos{1} << 18;
  EXPECT_TRUE(TimedLinesInOrder(big, 4, kPart));
  const TimeWindow window = Window(At(5, 0, 30, 18), At(7, 0, 0, 19));
  const std::string expected = ReferenceCut(big, window);
  for (const std::size_t at : {std::size_t{kPart}, std::size_t{3 * kPart + 1}, big.size() / 2, big.size() - 3}) {
    std::string jumped = big;
    const std::size_t lineStart = jumped.rfind('\n', at) + 1;
    jumped.replace(lineStart + 5, 2, "17");  // this line's clock a day back
    EXPECT_FALSE(TimedLinesInOrder(jumped, 4, kPart)) << at;
  }
  std::string cut = big;
  CutToTimeWindow(cut, window);
  EXPECT_EQ(cut, expected);
}

// The order of a text's lines as a plain scan finds it.
TimedSpan SpanOf(std::string_view text) {
  TimeOrderScan scan;
  scan.Run(LogView(text), 1);
  return scan.Span();
}

// The same order; the same first and last times where that is in order (a
// scan stops looking once it is not).
void ExpectSameSpan(const TimedSpan& got, const TimedSpan& want, const char* what) {
  EXPECT_EQ(got.inOrder, want.inOrder) << what;
  if (!want.inOrder) return;
  EXPECT_EQ(got.first, want.first) << what;
  EXPECT_EQ(got.last, want.last) << what;
}

// A window's kept lines checked by the player finder as it walks them, the
// lines around them by the order scan, each as a read in parts brings the
// bytes: the spans of the three stretches, and a verdict that holds only
// where the stretch is the rule's cut and always in a log in order. The logs
// are in order, or have a clock that jumps back before, in or after the
// window.
TEST(TimeWindow, TheFinderChecksTheKeptLinesTheOrderScanTheRest) {
  const std::string generated = test::ReadFile(std::string(QUILLET_FIXTURES) + "/logio/generated.log");
  ASSERT_FALSE(generated.empty());
  std::vector<std::size_t> starts = {0};
  for (std::size_t at = generated.find('\n'); at + 1 < generated.size(); at = generated.find('\n', at + 1))
    starts.push_back(at + 1);
  std::mt19937 random(20261214);
  const auto pick = [&](std::size_t n) { return random() % n; };
  int held = 0;
  for (int round = 0; round < 120; ++round) {
    std::string buffer = generated;
    if (round % 3 != 0) {
      // One line's clock an hour back.
      const std::size_t line = starts[pick(starts.size())];
      if (LineTime(std::string_view(buffer).substr(line)) && buffer[line + 15] > '0') --buffer[line + 15];
    }
    const auto timeAt = [&](std::size_t line) { return LineTime(std::string_view(generated).substr(line)); };
    const std::optional<LogTime> a = timeAt(starts[pick(starts.size())]), b = timeAt(starts[pick(starts.size())]);
    if (!a || !b) continue;
    const TimeWindow window = Window(std::min(*a, *b), std::max(*a, *b) + static_cast<LogTime>(pick(2)));
    const std::vector<std::string_view> pieces = TimeWindowPiecesInOrder(buffer, window);
    if (pieces.empty()) continue;
    const ByteStretch kept{static_cast<std::size_t>(pieces[0].data() - buffer.data()),
                           static_cast<std::size_t>(pieces[0].data() - buffer.data()) + pieces[0].size()};
    const std::size_t passFrom = kept.from == 0 ? 0 : kept.from + 1;
    std::vector<Pos> partStarts = {1};
    for (std::size_t n = pick(5); n > 0; --n) partStarts.push_back(1 + static_cast<Pos>(pick(buffer.size())));
    std::sort(partStarts.begin(), partStarts.end());

    TimeOrderScan around;
    around.PassOver(kept);
    test::ScanAsRead(around, buffer, buffer.size(), partStarts, pick);
    ExpectSameSpan(around.Span(), SpanOf(std::string_view(buffer).substr(0, passFrom)), "before");
    ExpectSameSpan(around.SpanAfter(), SpanOf(std::string_view(buffer).substr(kept.to)), "after");

    const std::string stretch = buffer.substr(kept.from, kept.to - kept.from);
    std::vector<Pos> stretchStarts = {1};
    for (std::size_t n = pick(5); n > 0; --n) stretchStarts.push_back(1 + static_cast<Pos>(pick(stretch.size())));
    std::sort(stretchStarts.begin(), stretchStarts.end());
    PlayerFinderScan finder;
    finder.CheckTimeOrder();
    test::ScanAsRead(finder, stretch, stretch.size(), stretchStarts, pick);
    ExpectSameSpan(finder.TimeOrder(), SpanOf(stretch), "kept");

    const bool holds = StretchHoldsWindow(around.Span(), finder.TimeOrder(), around.SpanAfter(), window);
    if (holds) {
      EXPECT_EQ(stretch, ReferenceCut(buffer, window)) << "round " << round;
    }
    if (ReferenceInOrder(buffer)) {
      EXPECT_TRUE(holds) << "round " << round;
    }
    held += holds;
    if (HasFailure()) return;
  }
  EXPECT_GT(held, 20);
  EXPECT_LT(held, 110);
}

}  // namespace
}  // namespace quillet
