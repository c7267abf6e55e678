// A time window over the log buffer: the times a user types, the time of a
// log line, and the cut that keeps the lines whose time lies in the window.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exec/parallel.h"
#include "logio/file_io.h"

namespace quillet {

// A moment as one number that orders as (year, month, day, hour, minute,
// second) do: year * 10^10 + month * 10^8 + day * 10^6 + hour * 10^4 +
// minute * 100 + second. Every field but the year is below 100.
using LogTime = std::int64_t;

constexpr LogTime MakeLogTime(int year, int month, int day, int hour, int minute, int second) {
  return ((((static_cast<LogTime>(year) * 100 + month) * 100 + day) * 100 + hour) * 100 + minute) * 100 + second;
}

// The time of a date "MM/DD/YYYY" and a time "hh:mm:ss" as the log writes
// them (the header's captions): nothing unless every digit place holds a
// digit. The separators are not looked at.
std::optional<LogTime> LogTimeOf(std::string_view date, std::string_view time);

// The time of a line that begins "L MM/DD/YYYY - HH:MM:SS: " (25 bytes, each
// letter a digit, the other bytes exactly so); nothing for any other line.
std::optional<LogTime> LineTime(std::string_view line);
inline constexpr std::size_t kLineTimePrefixBytes = 25;

enum class WindowEnd { kSince, kUntil };

// A time as typed for a window end: "MM/DD/YYYY - HH:MM:SS",
// "YYYY-MM-DD HH:MM", "YYYY-MM-DD HH:MM:SS" (a "T" may stand for the blank),
// or a date alone "YYYY-MM-DD", which is 00:00:00 for the start of a window
// and 23:59:59 for its end. The fields must be a real moment: month 1 to 12,
// day 1 to the month's last (29 February in leap years only), hour 0 to 23,
// minute and second 0 to 59, year 0 to 9999. Nothing for anything else.
std::optional<LogTime> ParseWindowTime(std::string_view text, WindowEnd end);

// Both ends are part of the window.
struct TimeWindow {
  LogTime since = std::numeric_limits<LogTime>::min();
  LogTime until = std::numeric_limits<LogTime>::max();
};

// The lines a window keeps: a timed line by its own time, a line without the
// time prefix by the time of the nearest timed line before it, a line before
// the first timed line by the first timed line's time; in a buffer without a
// timed line, none. A line ends after its line feed (the last line perhaps
// without one).
//
// The window's buffer is the kept lines in their order, each with its own
// line end, beginning with one line feed when the first kept line is not the
// buffer's first line; empty when no line is kept. It is given as pieces of
// `buffer`, in order, whose bytes one after another are the window's buffer.
std::vector<std::string_view> TimeWindowPieces(std::string_view buffer, const TimeWindow& window);

// What the order of the timed lines of a stretch of the buffer is: whether
// their times never go down from one timed line to the next (the common
// case: a clock that never jumps back), and the first and last of them.
struct TimedSpan {
  bool inOrder = true;
  std::optional<LogTime> first, last;
};

// The span of stretches that follow one another (the parts of a buffer, or
// the files of a set, whose joins start no line and end none), from theirs.
TimedSpan JoinTimedSpans(const std::vector<TimedSpan>& spans);

// The order of the timed lines of a stretch, given one after another. A
// line is placed by its prefix: one that is the last timed line's, byte for
// byte, has its time, and one of the same date compares as its clock's
// digits do, so that most lines are placed without reading their time.
class PrefixOrder {
 public:
  // Adds the line starting at `start` (a line start of `text`).
  void Add(std::string_view text, std::size_t start);
  bool InOrder() const { return inOrder_; }
  TimedSpan Span() const;

 private:
  void AddTime(LogTime time, const char* line);

  std::array<char, kLineTimePrefixBytes> first_{}, last_{};  // the first and last timed lines' prefixes
  bool any_ = false;
  bool inOrder_ = true;
};

// The timed lines' order, found part by part: while the log is read, or
// side by side over a buffer. A hit is a line feed (and the buffer's first
// byte), and reads the line after it up to its time.
class TimeOrderScan : public PartScan {
 public:
  // The lines of a window's stretch `kept` (as TimeWindowStretchInOrder
  // gives it, not empty) are another scan's to look at: they are passed
  // over, Span() is then the lines before them and SpanAfter() those after.
  void PassOver(ByteStretch kept);
  // After Finish: the buffer's span (the lines before the stretch passed over).
  TimedSpan Span() const { return before_; }
  TimedSpan SpanAfter() const { return after_; }

  Pos Reach() const override { return static_cast<Pos>(kLineTimePrefixBytes) + 1; }
  Pos KeepFrom(std::size_t part) const override { return NextToVisit(part); }

 protected:
  void Visit(std::size_t part, const LogView& view, HitRange range) override;
  void Started(std::size_t parts, Pos length) override;
  void Finished(const LogView& buf) override;

 private:
  struct Orders {
    PrefixOrder before, after;
  };
  // The lines that start at these offsets are passed over.
  std::size_t passFrom_ = std::numeric_limits<std::size_t>::max();
  std::size_t passTo_ = std::numeric_limits<std::size_t>::max();
  std::vector<Orders> parts_;
  TimedSpan before_, after_;
};

// The line feeds in [from, to) (positions of `text`), the lines after them
// given to `order` in turn.
void AddLinesAfterFeeds(std::string_view text, Pos from, Pos to, PrefixOrder& order);

// Whether a window's stretch found by bisection holds the lines the line by
// line cut keeps, from the spans of the timed lines before it, in it and
// after it: each in order, those before earlier than the window, those in it
// within it, those after later.
bool StretchHoldsWindow(const TimedSpan& before, const TimedSpan& kept, const TimedSpan& after,
                        const TimeWindow& window);

// True when the buffer's timed lines are in order: a TimeOrderScan side by side.
bool TimedLinesInOrder(std::string_view buffer, std::size_t threads = ProcessorsToUse(), Pos minBytes = kMinRangeBytes);

// The bytes a window's ends are looked for in, a few at a time: a buffer in
// memory, or logs read from their files as the look goes.
class TextSource {
 public:
  virtual ~TextSource() = default;
  virtual std::size_t Size() const = 0;
  // Up to `n` bytes from `at`, fewer only at the end; valid until the next call.
  virtual std::string_view Bytes(std::size_t at, std::size_t n) = 0;
};

// The window's buffer of a text whose timed lines are in order, as one
// stretch of it (with the line feed before the first kept line when that is
// not the text's first): found by bisecting the text, a few dozen line looks
// in all. Empty ({0, 0}) when no line is kept. Over a text not in order the
// answer is unspecified (but within the text).
ByteStretch TimeWindowStretchInOrder(TextSource& text, const TimeWindow& window);

// The window's pieces of a buffer whose timed lines are in order
// (TimedLinesInOrder): the kept lines are one stretch, whose ends are found
// by bisecting the buffer's bytes, a few dozen line looks in all. Over a
// buffer not in order the answer is unspecified (but within the buffer).
std::vector<std::string_view> TimeWindowPiecesInOrder(std::string_view buffer, const TimeWindow& window);

// Cuts `buffer` down to the window's buffer in place (no second copy of the
// log): by the bisection when its timed lines are in order, else by a scan.
// `inOrder` tells their order when it is known (a TimeOrderScan that ran
// while the log was read); else it is found first.
void CutToTimeWindow(std::string& buffer, const TimeWindow& window, std::optional<bool> inOrder = std::nullopt);

}  // namespace quillet
