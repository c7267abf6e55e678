#include "logio/time_window.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "exec/parallel.h"

namespace quillet {

namespace {

// The number written by `count` digits at `text[at]`, or -1 when one is not a digit.
int DigitsAt(std::string_view text, std::size_t at, std::size_t count) {
  if (at + count > text.size()) return -1;
  int n = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (!IsDigit(text[i])) return -1;
    n = n * 10 + (text[i] - '0');
  }
  return n;
}

// `text` matches `shape`, where '9' stands for any digit and every other byte for itself.
bool HasShape(std::string_view text, std::string_view shape) {
  if (text.size() != shape.size()) return false;
  for (std::size_t i = 0; i < shape.size(); ++i) {
    if (shape[i] == '9' ? !IsDigit(text[i]) : text[i] != shape[i]) return false;
  }
  return true;
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

std::optional<LogTime> RealMoment(int year, int month, int day, int hour, int minute, int second) {
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
  if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
  return MakeLogTime(year, month, day, hour, minute, second);
}

// The line starting at `start` (0-based; a line start): its end, one past
// its line feed or the buffer's end.
std::size_t LineEnd(std::string_view buffer, std::size_t start) {
  const void* lf = std::memchr(buffer.data() + start, '\n', buffer.size() - start);
  return lf == nullptr ? buffer.size() : static_cast<std::size_t>(static_cast<const char*>(lf) - buffer.data()) + 1;
}

// The first line start at or after `offset` (the buffer's size when none).
std::size_t LineStartFrom(std::string_view buffer, std::size_t offset) {
  if (offset == 0 || offset >= buffer.size()) return std::min(offset, buffer.size());
  if (buffer[offset - 1] == '\n') return offset;
  return LineEnd(buffer, offset);
}

std::optional<LogTime> TimeAt(std::string_view buffer, std::size_t start) {
  return LineTime(buffer.substr(start, std::min(kLineTimePrefixBytes, buffer.size() - start)));
}

// The times of lines read one after another. A line whose prefix is the
// last timed line's, byte for byte, has its time: most lines of a log share
// their second with the line before.
class LineTimes {
 public:
  std::optional<LogTime> At(std::string_view buffer, std::size_t start) {
    if (known_ && buffer.size() - start >= kLineTimePrefixBytes &&
        std::memcmp(buffer.data() + start, last_.data(), kLineTimePrefixBytes) == 0) {
      return lastTime_;
    }
    const std::optional<LogTime> time = TimeAt(buffer, start);
    if (time) {
      std::memcpy(last_.data(), buffer.data() + start, kLineTimePrefixBytes);
      lastTime_ = *time;
      known_ = true;
    }
    return time;
  }

 private:
  std::array<char, kLineTimePrefixBytes> last_{};
  LogTime lastTime_ = 0;
  bool known_ = false;
};

void AddTime(TimedSpan& span, LogTime time) {
  if (span.last && time < *span.last) span.inOrder = false;
  if (!span.first) span.first = time;
  span.last = time;
}

// The first of the 25 bytes at which two line prefixes differ (25: none).
std::size_t FirstDifference(const char* a, const char* b) {
  for (std::size_t at = 0; at + 8 <= kLineTimePrefixBytes; at += 8) {
    std::uint64_t x = 0, y = 0;
    std::memcpy(&x, a + at, 8);
    std::memcpy(&y, b + at, 8);
    if (x != y) {
      while (a[at] == b[at]) ++at;
      return at;
    }
  }
  constexpr std::size_t kLast = kLineTimePrefixBytes - 1;
  return a[kLast] == b[kLast] ? kLineTimePrefixBytes : kLast;
}

// Where the clock "HH:MM:SS: " stands in a line's time prefix.
constexpr std::size_t kClockAt = 15;

}  // namespace

void PrefixOrder::Add(std::string_view text, std::size_t start) {
  if (text.size() - start < kLineTimePrefixBytes) return;  // too short for a time
  const char* line = text.data() + start;
  if (any_) {
    const std::size_t differs = FirstDifference(line, last_.data());
    if (differs == kLineTimePrefixBytes) return;  // the same time
    if (differs >= kClockAt) {
      // The same date: a timed line's clock compares as its digits do.
      const std::string_view clock(line + kClockAt, kLineTimePrefixBytes - kClockAt);
      if (!HasShape(clock, "99:99:99: ")) return;
      if (line[differs] < last_[differs]) inOrder_ = false;
      std::memcpy(last_.data(), line, kLineTimePrefixBytes);
      return;
    }
  }
  if (const auto time = LineTime(std::string_view(line, kLineTimePrefixBytes))) AddTime(*time, line);
}

void PrefixOrder::AddTime(LogTime time, const char* line) {
  if (!any_) {
    std::memcpy(first_.data(), line, kLineTimePrefixBytes);
    any_ = true;
  } else if (time < *LineTime(std::string_view(last_.data(), kLineTimePrefixBytes))) {
    inOrder_ = false;
  }
  std::memcpy(last_.data(), line, kLineTimePrefixBytes);
}

TimedSpan PrefixOrder::Span() const {
  TimedSpan span;
  span.inOrder = inOrder_;
  if (any_) {
    span.first = LineTime(std::string_view(first_.data(), kLineTimePrefixBytes));
    span.last = LineTime(std::string_view(last_.data(), kLineTimePrefixBytes));
  }
  return span;
}

namespace {

struct TimedLine {
  std::size_t start = 0;
  LogTime time = 0;
};

// The first timed line that starts at or after `offset` and before `limit`.
std::optional<TimedLine> NextTimedLine(std::string_view buffer, std::size_t offset,
                                       std::size_t limit = std::string_view::npos) {
  limit = std::min(limit, buffer.size());
  for (std::size_t start = LineStartFrom(buffer, offset); start < limit; start = LineEnd(buffer, start)) {
    if (const auto time = TimeAt(buffer, start)) return TimedLine{start, *time};
  }
  return std::nullopt;
}

// The same walks over a text read a few bytes at a time.
std::size_t LineEnd(TextSource& text, std::size_t start) {
  constexpr std::size_t kLook = 4096;
  for (std::size_t at = start; at < text.Size(); at += kLook) {
    const std::string_view bytes = text.Bytes(at, kLook);
    if (bytes.empty()) break;
    if (const void* lf = std::memchr(bytes.data(), '\n', bytes.size())) {
      return at + static_cast<std::size_t>(static_cast<const char*>(lf) - bytes.data()) + 1;
    }
  }
  return text.Size();
}

std::size_t LineStartFrom(TextSource& text, std::size_t offset) {
  if (offset == 0 || offset >= text.Size()) return std::min(offset, text.Size());
  if (text.Bytes(offset - 1, 1) == "\n") return offset;
  return LineEnd(text, offset);
}

std::optional<TimedLine> NextTimedLine(TextSource& text, std::size_t offset,
                                       std::size_t limit = std::string_view::npos) {
  limit = std::min(limit, text.Size());
  for (std::size_t start = LineStartFrom(text, offset); start < limit; start = LineEnd(text, start)) {
    if (const auto time = LineTime(text.Bytes(start, kLineTimePrefixBytes))) return TimedLine{start, *time};
  }
  return std::nullopt;
}

// The first timed line whose time is `bound` or later (`after`: later than
// `bound`), in a text whose timed lines are in order. The next timed line
// from an offset qualifies (or there is none) from some least offset on:
// that offset is found by bisection.
std::optional<TimedLine> FirstTimedLineFrom(TextSource& text, LogTime bound, bool after) {
  const auto qualifies = [&](const TimedLine& line) { return after ? line.time > bound : line.time >= bound; };
  const std::optional<TimedLine> first = NextTimedLine(text, 0);
  if (!first || qualifies(*first)) return first;
  // From lo the next timed line does not qualify; from hi it is hiLine, which does (or there is none).
  std::size_t lo = 0, hi = text.Size();
  std::optional<TimedLine> hiLine;
  while (hi - lo > 1) {
    const std::size_t mid = lo + (hi - lo) / 2;
    // A walk that reaches hi would go on to hiLine: it stops there, so a long
    // stretch without a timed line is walked over about once in all.
    const std::optional<TimedLine> line = NextTimedLine(text, mid, hi);
    if (!line || qualifies(*line)) {
      hi = mid;
      if (line) hiLine = line;
    } else {
      lo = line->start;  // every offset up to its start leads to the same line
    }
  }
  return hiLine;
}

class BufferSource : public TextSource {
 public:
  explicit BufferSource(std::string_view buffer) : buffer_(buffer) {}
  std::size_t Size() const override { return buffer_.size(); }
  std::string_view Bytes(std::size_t at, std::size_t n) override {
    return buffer_.substr(std::min(at, buffer_.size()), n);
  }

 private:
  std::string_view buffer_;
};

// A line feed goes before the first piece when it does not start the buffer:
// it is the byte before it.
void AddLeadingLineFeed(std::string_view buffer, std::vector<std::string_view>& pieces) {
  if (pieces.empty()) return;
  const std::size_t start = static_cast<std::size_t>(pieces.front().data() - buffer.data());
  if (start > 0) pieces.front() = buffer.substr(start - 1, pieces.front().size() + 1);
}

}  // namespace

std::optional<LogTime> LogTimeOf(std::string_view date, std::string_view time) {
  const int month = DigitsAt(date, 0, 2), day = DigitsAt(date, 3, 2), year = DigitsAt(date, 6, 4);
  const int hour = DigitsAt(time, 0, 2), minute = DigitsAt(time, 3, 2), second = DigitsAt(time, 6, 2);
  if (date.size() != 10 || time.size() != 8 || std::min({month, day, year, hour, minute, second}) < 0) {
    return std::nullopt;
  }
  return MakeLogTime(year, month, day, hour, minute, second);
}

std::optional<LogTime> LineTime(std::string_view line) {
  if (line.size() < kLineTimePrefixBytes ||
      !HasShape(line.substr(0, kLineTimePrefixBytes), "L 99/99/9999 - 99:99:99: ")) {
    return std::nullopt;
  }
  return LogTimeOf(line.substr(2, 10), line.substr(15, 8));
}

std::optional<LogTime> ParseWindowTime(std::string_view text, WindowEnd end) {
  if (HasShape(text, "99/99/9999 - 99:99:99")) {
    return RealMoment(DigitsAt(text, 6, 4), DigitsAt(text, 0, 2), DigitsAt(text, 3, 2), DigitsAt(text, 13, 2),
                      DigitsAt(text, 16, 2), DigitsAt(text, 19, 2));
  }
  if (text.size() < 10 || !HasShape(text.substr(0, 10), "9999-99-99")) return std::nullopt;
  const int year = DigitsAt(text, 0, 4), month = DigitsAt(text, 5, 2), day = DigitsAt(text, 8, 2);
  if (text.size() == 10) {
    return end == WindowEnd::kSince ? RealMoment(year, month, day, 0, 0, 0) : RealMoment(year, month, day, 23, 59, 59);
  }
  if (text[10] != ' ' && text[10] != 'T') return std::nullopt;
  const std::string_view clock = text.substr(11);
  if (HasShape(clock, "99:99")) return RealMoment(year, month, day, DigitsAt(clock, 0, 2), DigitsAt(clock, 3, 2), 0);
  if (HasShape(clock, "99:99:99")) {
    return RealMoment(year, month, day, DigitsAt(clock, 0, 2), DigitsAt(clock, 3, 2), DigitsAt(clock, 6, 2));
  }
  return std::nullopt;
}

std::vector<std::string_view> TimeWindowPieces(std::string_view buffer, const TimeWindow& window) {
  std::vector<std::string_view> pieces;
  const std::optional<TimedLine> first = NextTimedLine(buffer, 0);
  if (!first) return pieces;
  LogTime time = first->time;
  LineTimes times;
  std::size_t runStart = 0;
  bool inRun = false;
  for (std::size_t start = 0; start < buffer.size();) {
    const std::size_t end = LineEnd(buffer, start);
    if (const auto own = times.At(buffer, start)) time = *own;
    const bool keep = time >= window.since && time <= window.until;
    if (keep && !inRun) runStart = start;
    if (!keep && inRun) pieces.push_back(buffer.substr(runStart, start - runStart));
    inRun = keep;
    start = end;
  }
  if (inRun) pieces.push_back(buffer.substr(runStart));
  AddLeadingLineFeed(buffer, pieces);
  return pieces;
}

TimedSpan JoinTimedSpans(const std::vector<TimedSpan>& spans) {
  TimedSpan all;
  for (const TimedSpan& span : spans) {
    if (!span.inOrder) all.inOrder = false;
    if (span.first) AddTime(all, *span.first);
    if (span.last) AddTime(all, *span.last);
  }
  return all;
}

void AddLinesAfterFeeds(std::string_view text, Pos from, Pos to, PrefixOrder& order) {
  // The line feeds are found a batch at a time, many bytes a step, and never
  // past `to`: the bytes after it may not be there any more.
  const LogView feedsIn(text.substr(0, static_cast<std::size_t>(std::max<Pos>(0, to - 1))));
  constexpr std::size_t kBatch = 256;
  Pos feeds[kBatch];
  while (from < to && order.InOrder()) {
    const std::size_t n = feedsIn.FindCharBatch('\n', from, feeds, kBatch);
    if (n == 0) return;
    for (std::size_t k = 0; k < n; ++k) order.Add(text, static_cast<std::size_t>(feeds[k]));
    from = feeds[n - 1] + 1;
  }
}

bool StretchHoldsWindow(const TimedSpan& before, const TimedSpan& kept, const TimedSpan& after,
                        const TimeWindow& window) {
  return before.inOrder && kept.inOrder && after.inOrder && (!before.last || *before.last < window.since) &&
         (!kept.first || *kept.first >= window.since) && (!kept.last || *kept.last <= window.until) &&
         (!after.first || *after.first > window.until);
}

void TimeOrderScan::PassOver(ByteStretch kept) {
  // The stretch begins with the line feed before its first line, unless
  // that is the buffer's first.
  passFrom_ = kept.from == 0 ? 0 : kept.from + 1;
  passTo_ = kept.to;
}

void TimeOrderScan::Started(std::size_t parts, Pos) { parts_.assign(parts, {}); }

void TimeOrderScan::Visit(std::size_t part, const LogView& view, HitRange range) {
  Orders& orders = parts_[part];
  const std::string_view text = view.text();
  // The line after the feed at position p starts at offset p.
  const auto passFrom = static_cast<Pos>(std::min<std::size_t>(passFrom_, text.size() + 1));
  const auto passTo = static_cast<Pos>(std::min<std::size_t>(passTo_, text.size() + 1));
  if (range.from == 1 && passFrom > 0) orders.before.Add(text, 0);
  AddLinesAfterFeeds(text, range.from, std::min(range.to, passFrom), orders.before);
  AddLinesAfterFeeds(text, std::max(range.from, passTo), range.to, orders.after);
}

void TimeOrderScan::Finished(const LogView&) {
  std::vector<TimedSpan> before, after;
  for (const Orders& orders : parts_) {
    before.push_back(orders.before.Span());
    after.push_back(orders.after.Span());
  }
  before_ = JoinTimedSpans(before);
  after_ = JoinTimedSpans(after);
  parts_.clear();
}

bool TimedLinesInOrder(std::string_view buffer, std::size_t threads, Pos minBytes) {
  TimeOrderScan scan;
  RunScans(LogView(buffer), {&scan}, threads, minBytes);
  return scan.Span().inOrder;
}

ByteStretch TimeWindowStretchInOrder(TextSource& text, const TimeWindow& window) {
  const std::optional<TimedLine> first = NextTimedLine(text, 0);
  if (!first || window.since > window.until) return {0, 0};
  // The first kept line: the first timed line at or after the start, or the
  // text's first line when that is the first timed line (the lines before
  // it take its time). The kept lines end where a timed line passes the end.
  const std::optional<TimedLine> from = FirstTimedLineFrom(text, window.since, false);
  if (!from) return {0, 0};
  const std::size_t begin = from->start == first->start ? 0 : from->start;
  const std::optional<TimedLine> past = FirstTimedLineFrom(text, window.until, true);
  const std::size_t end = !past ? text.Size() : past->start == first->start ? 0 : past->start;
  if (begin >= end) return {0, 0};
  // A line feed goes first when the kept lines do not start the text: the byte before them.
  return {begin == 0 ? 0 : begin - 1, end};
}

std::vector<std::string_view> TimeWindowPiecesInOrder(std::string_view buffer, const TimeWindow& window) {
  BufferSource text(buffer);
  const ByteStretch kept = TimeWindowStretchInOrder(text, window);
  if (kept.from == kept.to) return {};
  return {buffer.substr(kept.from, kept.to - kept.from)};
}

void CutToTimeWindow(std::string& buffer, const TimeWindow& window, std::optional<bool> inOrder) {
  if (!inOrder) inOrder = TimedLinesInOrder(buffer);
  const std::vector<std::string_view> pieces =
      *inOrder ? TimeWindowPiecesInOrder(buffer, window) : TimeWindowPieces(buffer, window);
  // The pieces stand in order, each at or after where it goes: moving each
  // to the front end never overwrites a piece not yet moved.
  std::size_t size = 0;
  for (const std::string_view piece : pieces) {
    const std::size_t from = static_cast<std::size_t>(piece.data() - buffer.data());
    if (from != size) std::memmove(buffer.data() + size, buffer.data() + from, piece.size());
    size += piece.size();
  }
  buffer.resize(size);
}

}  // namespace quillet
