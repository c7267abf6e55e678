// The log buffer as the scans see it, and the two searches every scan uses.
//
// Positions are 1-based, as in the log format: the first byte of the buffer is
// position 1, the last is Length(). Position 0 is the virtual character before
// the buffer and Length() + 1 the virtual character after it; walks that find
// nothing stop there. Every accessor clips to the buffer, so a scan can compute
// any offset without bounds checks of its own.
//
// Letter case is folded for ASCII only ('A'-'Z' equal 'a'-'z'); every other byte
// compares exactly.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

using Pos = std::int64_t;

constexpr unsigned char FoldByte(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The text with ASCII letters in lower case.
std::string FoldedText(std::string_view s);

// True when a and b are equal with ASCII letter case ignored.
bool EqualNoCase(std::string_view a, std::string_view b);

// A search text prepared once for the case-insensitive search: the scans look
// for the same phrase millions of times.
class NoCaseNeedle {
 public:
  explicit NoCaseNeedle(std::string_view needle);
  std::string_view text() const { return text_; }
  std::string_view folded() const { return folded_; }
  std::size_t size() const { return text_.size(); }

  // 0-based offset of the first occurrence at or after `from`, or npos.
  std::size_t FindIn(std::string_view hay, std::size_t from) const;

 private:
  std::string text_;        // the needle as given
  std::string folded_;      // the needle with ASCII letters in lower case
  std::size_t anchor_ = 0;  // the byte searched for first: the rarest one
  // The anchor byte folded, and 0x20 if it is a letter: a letter's capital
  // differs from it only in that bit, so a byte c matches when (c | fold_) == lo_.
  unsigned char lo_ = 0, fold_ = 0;
  // The next rarest byte at another offset (anchor_ for a one-byte needle):
  // where the processor has 32-byte registers, a candidate must hold both.
  std::size_t anchor2_ = 0;
  unsigned char lo2_ = 0, fold2_ = 0;
};

// The byte forms of one typed text, each prepared for the case-insensitive
// search: a place matches when one of them matches there.
class NoCaseNeedles {
 public:
  explicit NoCaseNeedles(const std::vector<std::string>& forms);
  const std::vector<NoCaseNeedle>& forms() const { return forms_; }
  // True when one of the forms occurs in `hay` (an empty form occurs everywhere).
  bool AnyIn(std::string_view hay) const;

 private:
  std::vector<NoCaseNeedle> forms_;
};

// A set of byte values.
class ByteSet {
 public:
  void Add(unsigned char c) { rows_[c >> 7][c & 15] |= static_cast<unsigned char>(1u << ((c >> 4) & 7)); }
  bool Has(unsigned char c) const { return (rows_[c >> 7][c & 15] >> ((c >> 4) & 7) & 1) != 0; }
  // Byte c is bit c / 16 % 8 of Row(c / 128)[c % 16]: a vector of bytes is
  // looked up 32 at a time.
  const unsigned char* Row(int half) const { return rows_[half]; }

 private:
  unsigned char rows_[2][16] = {};
};

// Exact search, 0-based offset or npos.
std::size_t FindExactIn(std::string_view hay, std::string_view needle, std::size_t from);

// The 0-based offset of the first byte above 0x7F in text[from, to), or `to`
// when every byte there is ASCII.
std::size_t AsciiRunEnd(std::string_view text, std::size_t from, std::size_t to);

// The positions where a scan's hits may start: from <= p < to. A scan over a
// range visits exactly those hits of the scan over the whole buffer that start
// in it; what it reads around a hit may lie outside the range.
struct HitRange {
  Pos from = 1;
  Pos to = 1;
};

// Where one phrase occurs in a buffer, found beforehand (while the log was
// read): a search for it becomes a look-up.
struct KnownHits {
  std::string folded;   // the phrase, ASCII letters in lower case
  std::vector<Pos> at;  // the position of every occurrence, ascending
};

// A read-only view of the log buffer with 1-based positions.
class LogView {
 public:
  LogView() = default;
  explicit LogView(std::string_view text) : text_(text), fenceLast_(Length()) {}
  // A view whose FindNoCase answers from `known` for the phrases it holds;
  // each list must hold every occurrence of its phrase in `text`.
  LogView(std::string_view text, const std::vector<KnownHits>* known)
      : text_(text), known_(known), fenceLast_(Length()) {}
  // The same buffer and lists, no walk remembered: a view for a scan of its own.
  LogView Anew() const { return LogView(text_, known_); }

  std::string_view text() const { return text_; }
  Pos Length() const { return static_cast<Pos>(text_.size()); }
  // Every position of the buffer.
  HitRange Whole() const { return {1, Length() + 1}; }

  // The character at `pos`, or '\0' outside 1..Length().
  char At(Pos pos) const { return (pos >= 1 && pos <= Length()) ? text_[static_cast<std::size_t>(pos - 1)] : '\0'; }

  // `count` characters from `start`, clipped to the buffer.
  std::string_view Mid(Pos start, Pos count) const;
  // The characters from `first` to `last` inclusive, clipped; empty when last < first.
  std::string_view Range(Pos first, Pos last) const { return Mid(first, last - first + 1); }
  // A fixed window compared exactly: false when it would start before 1 or end
  // after the buffer.
  bool WindowIs(Pos start, std::string_view expected) const;

  // First occurrence at or after `from` (from < 1 counts as 1): its position, or 0.
  Pos Find(std::string_view needle, Pos from) const;
  Pos FindNoCase(const NoCaseNeedle& needle, Pos from) const { return FindNoCase(needle, from, Length() + 1); }
  // The same, for an occurrence that starts before `before` (0 when none does).
  Pos FindNoCase(const NoCaseNeedle& needle, Pos from, Pos before) const;
  Pos FindChar(char c, Pos from) const;
  // The next positions of `c` at or after `from`, in order: up to `max` of
  // them go to `out`, and their number is returned (0 when there are none
  // left). For a character that stands every few bytes (the double quote) a
  // walk over all of them costs one pass, not one search per position.
  std::size_t FindCharBatch(char c, Pos from, Pos* out, std::size_t max) const;
  // The same for the positions of `c` whose next byte is in `next` and the
  // byte after that in `after` (a byte past the end is in every set). Where
  // most of the `c` are followed by bytes outside the sets, they are passed
  // over 32 bytes at a time.
  std::size_t FindCharBatch(char c, const ByteSet& next, const ByteSet& after, Pos from, Pos* out,
                            std::size_t max) const;

  // The walks of the token and quote rules. Backward: the last `c` at or before
  // `from` (from beyond the end starts at the last character), 0 when none.
  // Forward: the first `c` at or after `from`, Length() + 1 when none.
  // The view remembers its last walk to each character, a fact about the
  // buffer ("no `c` between the start and the answer"): a walk that starts
  // within it is answered at once, one that starts beyond it reads only up to
  // it. Scans that walk from hits moving through the buffer, in one sequence
  // or in interleaved ones (the speaker's token and the target's), read a
  // stretch with no "<" or quote once, not once per hit.
  Pos WalkBackTo(char c, Pos from) const;
  Pos WalkForwardTo(char c, Pos from) const;
  // The fence: from here on a walk that starts outside first..last, or whose
  // answer lies outside it (none found in it), is noted. The whole buffer
  // by default, so that a walk that runs off either end is noted. Over lines
  // copied out of the log, one after another, the fence around a line tells
  // whether its scan needed bytes the copies do not hold.
  void Fence(Pos first, Pos last) {
    fenceFirst_ = first;
    fenceLast_ = last;
  }
  bool LeftFence() const { return leftFence_; }

 private:
  // The last walk to `c`. Backward: no `c` in (result, from], and result is 0
  // or a `c`. Forward: no `c` in [from, result), and result is a `c` or
  // Length() + 1. A slot whose `from` is below 1 is free.
  struct Walk {
    char c = 0;
    Pos from = -1;
    Pos result = -1;
    std::uint64_t used = 0;  // the walk clock when it last answered
  };
  static constexpr int kWalks = 4;  // characters remembered per direction
  std::string_view text_;
  const std::vector<KnownHits>* known_ = nullptr;
  mutable const KnownHits* cursorList_ = nullptr;  // the list of the last look-up
  mutable std::size_t cursor_ = 0;                 // and its answer's index there
  mutable Walk back_[kWalks];
  mutable Walk forward_[kWalks];
  mutable std::uint64_t walkClock_ = 0;
  Pos fenceFirst_ = 1;
  Pos fenceLast_ = 0;
  mutable bool leftFence_ = false;
};

// Decimal text of a number, as the captions and list lines write it.
std::string NumberText(std::int64_t n);

// The text with leading and trailing blanks (0x20 only) removed.
std::string_view TrimBlanks(std::string_view s);

}  // namespace quillet
