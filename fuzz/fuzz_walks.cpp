// The log view's accessors, searches and remembered walks, checked against a
// plain byte-by-byte reading of the same buffer. The fuzzer chooses the buffer
// and a sequence of calls in any order, with any positions (also outside the
// buffer), so the walk memory meets starts that go backwards, jump, and
// repeat.
#include <algorithm>

#include "fuzz_util.h"
#include "test_util.h"
#include "text/log_view.h"

using quillet::LogView;
using quillet::Pos;

namespace {

// Positions are 1-based, and anything outside 1..size reads as '\0'. For t = "ab": p = 1 gives
// 'a', while p = 0 and p = 3 give '\0'.
char RefAt(std::string_view t, Pos p) {
  return (p >= 1 && p <= static_cast<Pos>(t.size())) ? t[static_cast<std::size_t>(p - 1)] : '\0';
}

// Starts at `from` clamped to the text's size and walks down to 1, giving 0 when `c` is absent.
// For t = "a<b", '<' and from = 10: the walk starts at 3 and returns 2.
Pos RefBack(std::string_view t, char c, Pos from) {
  for (Pos p = std::min<Pos>(from, static_cast<Pos>(t.size())); p >= 1; --p) {
    if (RefAt(t, p) == c) return p;
  }
  return 0;
}

// Starts at `from` raised to 1 and walks up. When `c` is absent the answer is size + 1, not 0:
// "ab" searched for 'z' gives 3.
Pos RefForward(std::string_view t, char c, Pos from) {
  for (Pos p = std::max<Pos>(from, 1); p <= static_cast<Pos>(t.size()); ++p) {
    if (RefAt(t, p) == c) return p;
  }
  return static_cast<Pos>(t.size()) + 1;
}

// Texts of different sizes never match; otherwise each byte pair is compared after FoldByte.
bool RefEqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (quillet::FoldByte(static_cast<unsigned char>(a[i])) != quillet::FoldByte(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// Tries each start from `from` (at least 1) at which the whole needle still fits, and gives 0 when
// none matches.
Pos RefFind(std::string_view t, std::string_view needle, Pos from, bool noCase) {
  const Pos n = static_cast<Pos>(needle.size());
  for (Pos p = std::max<Pos>(from, 1); p + n - 1 <= static_cast<Pos>(t.size()); ++p) {
    const std::string_view at = t.substr(static_cast<std::size_t>(p - 1), needle.size());
    if (noCase ? RefEqualNoCase(at, needle) : at == needle) return p;
  }
  return 0;
}

// Keeps only the positions start..start+count-1 that fall inside the text. For t = "abcd", start =
// -1, count = 4: positions -1..2 leave 1 and 2, so the result is "ab". A count of zero or less
// gives the empty view.
std::string_view RefMid(std::string_view t, Pos start, Pos count) {
  std::size_t first = 0, n = 0;
  for (Pos p = start; p < start + count; ++p) {
    if (p < 1 || p > static_cast<Pos>(t.size())) continue;
    if (n == 0) first = static_cast<std::size_t>(p - 1);
    ++n;
  }
  return t.substr(first, n);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > quillet::fuzz::kMaxInput) return 0;
  FuzzedDataProvider fdp(data, size);
  // Short buffers: every call is checked against a plain reading that is
  // quadratic at worst.
  const std::string text = fdp.ConsumeRandomLengthString(4096);
  const LogView buf(text);
  const Pos len = buf.Length();
  QUILLET_FUZZ_CHECK(len == static_cast<Pos>(text.size()));
  int steps = 0;
  // At most 64 calls per input, and the loop also ends when the fuzzer's bytes run out.
  while (fdp.remaining_bytes() > 0 && ++steps <= 64) {
    const int op = fdp.ConsumeIntegralInRange(0, 7);
    // Positions reach three past each end, so the out-of-buffer paths of every call are exercised.
    const Pos pos = fdp.ConsumeIntegralInRange<Pos>(-3, len + 3);
    const char c = quillet::fuzz::PickChar(fdp);
    switch (op) {
      case 0:
        QUILLET_FUZZ_CHECK(buf.At(pos) == RefAt(text, pos));
        break;
      case 1: {
        const Pos count = fdp.ConsumeIntegralInRange<Pos>(-2, 200);
        QUILLET_FUZZ_CHECK(buf.Mid(pos, count) == RefMid(text, pos, count));
        // Range includes both ends, so Range(pos, pos + count) is compared with count + 1 bytes.
        QUILLET_FUZZ_CHECK(buf.Range(pos, pos + count) == RefMid(text, pos, count + 1));
        break;
      }
      case 2: {
        const std::string expected = fdp.ConsumeRandomLengthString(8);
        // An empty `expected` counts as inside for any pos from 1 to len + 1, and there it must
        // match.
        const bool inside = pos >= 1 && pos + static_cast<Pos>(expected.size()) - 1 <= len;
        QUILLET_FUZZ_CHECK(buf.WindowIs(pos, expected) ==
                           (inside && RefMid(text, pos, static_cast<Pos>(expected.size())) == expected));
        break;
      }
      case 3: {
        const std::string needle = fdp.ConsumeRandomLengthString(12);
        // An empty needle is skipped.
        if (needle.empty()) break;
        QUILLET_FUZZ_CHECK(buf.Find(needle, pos) == RefFind(text, needle, pos, false));
        const quillet::NoCaseNeedle folded(needle);
        QUILLET_FUZZ_CHECK(buf.FindNoCase(folded, pos) == RefFind(text, needle, pos, true));
        break;
      }
      case 4:
        // FindChar must give 0 when the byte is absent, as RefFind does, unlike WalkForwardTo's
        // len + 1.
        QUILLET_FUZZ_CHECK(buf.FindChar(c, pos) == RefFind(text, std::string_view(&c, 1), pos, false));
        break;
      case 5:
        QUILLET_FUZZ_CHECK(buf.WalkBackTo(c, pos) == RefBack(text, c, pos));
        break;
      case 6:
        QUILLET_FUZZ_CHECK(buf.WalkForwardTo(c, pos) == RefForward(text, c, pos));
        break;
      case 7: {
        QUILLET_FUZZ_CHECK(buf.WalkBackTo('<', pos) == RefBack(text, '<', pos));
        const std::string a = fdp.ConsumeRandomLengthString(8);
        const std::string_view b = buf.Mid(pos, static_cast<Pos>(a.size()));
        QUILLET_FUZZ_CHECK(quillet::EqualNoCase(a, b) == RefEqualNoCase(a, b));
        // An empty `a` must always count as contained.
        QUILLET_FUZZ_CHECK(quillet::test::ContainsNoCase(buf.Mid(pos, 64), a) ==
                           (a.empty() || RefFind(buf.Mid(pos, 64), a, 1, true) != 0));
        const std::string_view trimmed = quillet::TrimBlanks(buf.Mid(pos, 16));
        // TrimBlanks is checked only for leaving no space at either end.
        QUILLET_FUZZ_CHECK(trimmed.empty() || (trimmed.front() != ' ' && trimmed.back() != ' '));
        break;
      }
    }
  }
  return 0;
}
