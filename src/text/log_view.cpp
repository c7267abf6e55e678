#include "text/log_view.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace quillet {

namespace {

// How common a byte is in a server log, lower is rarer. Only the order
// matters: the search looks first for the rarest byte of the needle, so that
// it stops at as few false candidates as possible.
constexpr std::array<unsigned char, 256> MakeRank() {
  std::array<unsigned char, 256> r{};
  for (int i = 0; i < 256; ++i) r[i] = 40;
  for (int c = 'a'; c <= 'z'; ++c) r[c] = 70;
  for (const char c : "etaoinsrlhdcu") r[static_cast<unsigned char>(c)] = 110;
  for (const char c : "qxzjkvwybfgp") r[static_cast<unsigned char>(c)] = 45;
  for (int c = '0'; c <= '9'; ++c) r[c] = 120;
  r[' '] = 250;
  r['"'] = 170;
  r['<'] = 160;
  r['>'] = 160;
  r[':'] = 150;
  r['/'] = 140;
  r['L'] = 200;  // every line starts with "L "
  r['\n'] = 130;
  r['\r'] = 130;
  r['_'] = 100;  // Steam ids, say_team, amx_...
  r['('] = 50;
  r[')'] = 50;
  return r;
}
constexpr std::array<unsigned char, 256> kRank = MakeRank();

inline bool FoldedEquals(const char* hay, const char* folded, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (FoldByte(static_cast<unsigned char>(hay[i])) != static_cast<unsigned char>(folded[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string FoldedText(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(FoldByte(static_cast<unsigned char>(c)));
  return out;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldByte(static_cast<unsigned char>(a[i])) != FoldByte(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

NoCaseNeedle::NoCaseNeedle(std::string_view needle) : text_(needle), folded_(FoldedText(needle)) {
  unsigned best = 1000;
  for (std::size_t i = 0; i < folded_.size(); ++i) {
    const unsigned char f = static_cast<unsigned char>(folded_[i]);
    // Rank a letter by its lower case; it is searched for in both cases.
    if (kRank[f] < best) {
      best = kRank[f];
      anchor_ = i;
    }
  }
  anchor2_ = anchor_;
  best = 1000;
  for (std::size_t i = 0; i < folded_.size(); ++i) {
    const unsigned char f = static_cast<unsigned char>(folded_[i]);
    if (i != anchor_ && kRank[f] < best) {
      best = kRank[f];
      anchor2_ = i;
    }
  }
  auto foldBit = [](unsigned char c) { return static_cast<unsigned char>(c >= 'a' && c <= 'z' ? 0x20 : 0); };
  if (!folded_.empty()) {
    lo_ = static_cast<unsigned char>(folded_[anchor_]);
    fold_ = foldBit(lo_);
    lo2_ = static_cast<unsigned char>(folded_[anchor2_]);
    fold2_ = foldBit(lo2_);
  }
}

namespace {

#if defined(__x86_64__) && defined(__GNUC__)
#define QUILLET_PAIR_SEARCH 1
// Candidate starts from `s` while s + 32 <= sEnd whose bytes at offsets `o1`
// and `o2`, with their fold bit set, equal lo1 and lo2; the first one that
// `verify` accepts, or the first start not looked at (the caller goes on from
// there) with `found` false. Every load stays inside [s + o, sEnd + o + 31], which the caller
// keeps within the text.
template <typename Verify>
__attribute__((target("avx2"))) std::size_t PairScanAvx2(const char* base, std::size_t s, std::size_t sEnd,
                                                         std::size_t o1, unsigned char lo1, unsigned char fold1,
                                                         std::size_t o2, unsigned char lo2, unsigned char fold2,
                                                         const Verify& verify, bool& found) {
  const __m256i l1 = _mm256_set1_epi8(static_cast<char>(lo1));
  const __m256i f1 = _mm256_set1_epi8(static_cast<char>(fold1));
  const __m256i l2 = _mm256_set1_epi8(static_cast<char>(lo2));
  const __m256i f2 = _mm256_set1_epi8(static_cast<char>(fold2));
  found = false;
  while (s + 32 <= sEnd) {
    const __m256i b1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + s + o1));
    const __m256i b2 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + s + o2));
    const __m256i m1 = _mm256_cmpeq_epi8(_mm256_or_si256(b1, f1), l1);
    const __m256i m2 = _mm256_cmpeq_epi8(_mm256_or_si256(b2, f2), l2);
    unsigned mask = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_and_si256(m1, m2)));
    while (mask != 0) {
      const std::size_t at = s + static_cast<std::size_t>(__builtin_ctz(mask));
      if (verify(at)) {
        found = true;
        return at;
      }
      mask &= mask - 1;
    }
    s += 32;
  }
  return s;
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

}  // namespace

std::size_t NoCaseNeedle::FindIn(std::string_view hay, std::size_t from) const {
  const std::size_t n = folded_.size();
  if (from > hay.size() || hay.size() - from < n) return std::string_view::npos;
  if (n == 0) return from;
  const char* base = hay.data();
  // Candidate starts run from `from` to `last`; their anchor bytes from
  // `from + anchor_` to `last + anchor_`.
  const std::size_t last = hay.size() - n;
  std::size_t a = from + anchor_;
  const std::size_t aEnd = last + anchor_ + 1;  // one past the last anchor byte

  auto verify = [&](std::size_t anchorAt) { return FoldedEquals(base + anchorAt - anchor_, folded_.data(), n); };

#if defined(QUILLET_PAIR_SEARCH)
  if (anchor2_ != anchor_ && HasAvx2()) {
    // Candidate starts run from `from` to `last`, 32 at a time.
    bool found = false;
    const std::size_t s = PairScanAvx2(
        base, from, last + 1, anchor_, lo_, fold_, anchor2_, lo2_, fold2_,
        [&](std::size_t start) { return FoldedEquals(base + start, folded_.data(), n); }, found);
    if (found) return s;
    a = s + anchor_;  // the rest, fewer than 32 starts, below
  }
#endif
  if (fold_ == 0) {
    while (a < aEnd) {
      const void* hit = std::memchr(base + a, lo_, aEnd - a);
      if (hit == nullptr) return std::string_view::npos;
      a = static_cast<std::size_t>(static_cast<const char*>(hit) - base);
      if (verify(a)) return a - anchor_;
      ++a;
    }
    return std::string_view::npos;
  }

#if defined(__SSE2__)
  const __m128i vlo = _mm_set1_epi8(static_cast<char>(lo_));
  const __m128i vfold = _mm_set1_epi8(static_cast<char>(fold_));
  while (a + 16 <= aEnd) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + a));
    const __m128i eq = _mm_cmpeq_epi8(_mm_or_si128(block, vfold), vlo);
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(eq));
    while (mask != 0) {
      const unsigned bit = static_cast<unsigned>(__builtin_ctz(mask));
      if (verify(a + bit)) return a + bit - anchor_;
      mask &= mask - 1;
    }
    a += 16;
  }
#endif
  for (; a < aEnd; ++a) {
    const unsigned char c = static_cast<unsigned char>(base[a]);
    if ((c | fold_) == lo_ && verify(a)) return a - anchor_;
  }
  return std::string_view::npos;
}

NoCaseNeedles::NoCaseNeedles(const std::vector<std::string>& forms) {
  forms_.reserve(forms.size());
  for (const std::string& form : forms) forms_.emplace_back(form);
}

bool NoCaseNeedles::AnyIn(std::string_view hay) const {
  for (const NoCaseNeedle& form : forms_) {
    if (form.FindIn(hay, 0) != std::string_view::npos) return true;
  }
  return false;
}

namespace {
#if defined(QUILLET_PAIR_SEARCH)
// The first byte above 0x7F in [i, to), 32 bytes a step while whole steps fit:
// `to` when there is none; where the steps stopped otherwise.
__attribute__((target("avx2"))) std::size_t AsciiRunEndAvx2(const char* base, std::size_t i, std::size_t to) {
  while (i + 32 <= to) {
    const auto mask =
        static_cast<unsigned>(_mm256_movemask_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + i))));
    if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctz(mask));
    i += 32;
  }
  return i;
}
#endif
}  // namespace

std::size_t AsciiRunEnd(std::string_view text, std::size_t from, std::size_t to) {
  to = std::min(to, text.size());
  const char* base = text.data();
  std::size_t i = std::min(from, to);
#if defined(QUILLET_PAIR_SEARCH)
  if (HasAvx2()) i = AsciiRunEndAvx2(base, i, to);
#endif
  // Eight bytes a step, then one.
  for (; i + 8 <= to; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, base + i, 8);
    if ((word & 0x8080808080808080ULL) != 0) break;
  }
  while (i < to && static_cast<unsigned char>(base[i]) < 0x80) ++i;
  return i;
}

std::size_t FindExactIn(std::string_view hay, std::string_view needle, std::size_t from) {
  if (from > hay.size()) return std::string_view::npos;
  if (needle.size() == 1) {
    const void* hit = std::memchr(hay.data() + from, needle[0], hay.size() - from);
    return hit == nullptr ? std::string_view::npos
                          : static_cast<std::size_t>(static_cast<const char*>(hit) - hay.data());
  }
  const std::size_t n = needle.size();
  if (n == 0) return from;
  if (hay.size() - from < n) return std::string_view::npos;
  // Look for the needle's rarest byte first (a blank, the first byte of most
  // phrases, is the commonest byte of a log), then compare the whole needle.
  std::size_t anchor = 0;
  for (std::size_t i = 1; i < n; ++i) {
    if (kRank[static_cast<unsigned char>(needle[i])] < kRank[static_cast<unsigned char>(needle[anchor])]) anchor = i;
  }
  const char* base = hay.data();
  const char c = needle[anchor];
  std::size_t a = from + anchor;
  const std::size_t aEnd = hay.size() - n + anchor + 1;  // one past the last anchor byte
  while (a < aEnd) {
    const void* hit = std::memchr(base + a, c, aEnd - a);
    if (hit == nullptr) return std::string_view::npos;
    a = static_cast<std::size_t>(static_cast<const char*>(hit) - base);
    if (std::memcmp(base + a - anchor, needle.data(), n) == 0) return a - anchor;
    ++a;
  }
  return std::string_view::npos;
}

std::string_view LogView::Mid(Pos start, Pos count) const {
  if (count <= 0) return {};
  Pos first = std::max<Pos>(start, 1);
  const Pos last = std::min<Pos>(start + count - 1, Length());
  if (last < first) return {};
  return text_.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1));
}

bool LogView::WindowIs(Pos start, std::string_view expected) const {
  if (start < 1) return false;
  const Pos len = static_cast<Pos>(expected.size());
  if (start + len - 1 > Length()) return false;
  return text_.compare(static_cast<std::size_t>(start - 1), expected.size(), expected) == 0;
}

Pos LogView::Find(std::string_view needle, Pos from) const {
  const Pos f = std::max<Pos>(from, 1);
  if (f > Length() + 1) return 0;
  const std::size_t at = FindExactIn(text_, needle, static_cast<std::size_t>(f - 1));
  return at == std::string_view::npos ? 0 : static_cast<Pos>(at) + 1;
}

namespace {
constexpr std::ptrdiff_t kPrefetchAhead = 8;
}  // namespace

Pos LogView::FindNoCase(const NoCaseNeedle& needle, Pos from, Pos before) const {
  const Pos f = std::max<Pos>(from, 1);
  if (f > Length() + 1 || f >= before) return 0;
  if (known_ != nullptr) {
    for (const KnownHits& k : *known_) {
      if (k.folded != needle.folded()) continue;
      // Scans move forward: the look-up goes on from the last answer.
      auto it = k.at.begin();
      if (cursorList_ == &k && cursor_ <= k.at.size() && (cursor_ == 0 || k.at[cursor_ - 1] < f)) it += cursor_;
      for (int n = 0; n < 8 && it != k.at.end() && *it < f; ++n) ++it;
      if (it != k.at.end() && *it < f) it = std::lower_bound(it, k.at.end(), f);
      cursorList_ = &k;
      cursor_ = static_cast<std::size_t>(it - k.at.begin());
      if (k.at.end() - it > kPrefetchAhead) {
        // The scan will read around a later hit soon: ask for its line now,
        // as a search streaming through the buffer would have had it.
        // (An address, not a pointer: the lines around it may lie outside the buffer.)
        const auto ahead =
            reinterpret_cast<std::uintptr_t>(text_.data()) + static_cast<std::uintptr_t>(it[kPrefetchAhead] - 1);
        for (std::uintptr_t line = 0; line < 4; ++line) {
          __builtin_prefetch(reinterpret_cast<const void*>(ahead - 128 + line * 64));
        }
      }
      return it != k.at.end() && *it < before ? *it : 0;
    }
  }
  // The bytes that hold exactly the occurrences starting before `before`.
  const Pos held = std::min<Pos>(Length(), before - 2 + static_cast<Pos>(needle.size()));
  const std::size_t at =
      needle.FindIn(text_.substr(0, static_cast<std::size_t>(held)), static_cast<std::size_t>(f - 1));
  return at == std::string_view::npos ? 0 : static_cast<Pos>(at) + 1;
}

Pos LogView::FindChar(char c, Pos from) const { return Find(std::string_view(&c, 1), from); }

namespace {
// The positions of `c` from `from` on that `keep` accepts, into out[0..max):
// `wide` takes them many bytes a step while it can and returns where it
// stopped; the byte loop takes the rest. When `wide` found some, they come
// back at once (the caller comes back for the rest).
template <typename Wide, typename Keep>
std::size_t CharBatch(std::string_view text, char c, Pos from, Pos* out, std::size_t max, const Wide& wide,
                      const Keep& keep) {
  std::size_t n = 0;
  if (max == 0) return 0;
  std::size_t i = wide(static_cast<std::size_t>(std::max<Pos>(from, 1) - 1), n);
  if (n > 0) return n;
  for (; i < text.size(); ++i) {
    if (text[i] == c && keep(i)) {
      out[n++] = static_cast<Pos>(i) + 1;
      if (n == max) return n;
    }
  }
  return n;
}

#if defined(QUILLET_PAIR_SEARCH)
// The positions of `c` from `i` while i + 64 <= size, 64 bytes a step, into
// out[n..max); stops when `max` are found. Returns where it stopped.
__attribute__((target("avx2"))) std::size_t CharBatchAvx2(const char* base, std::size_t i, std::size_t size, char c,
                                                          Pos* out, std::size_t& n, std::size_t max) {
  const __m256i vc = _mm256_set1_epi8(c);
  while (i + 64 <= size) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + i));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + i + 32));
    std::uint64_t mask =
        static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, vc))) |
        static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(b, vc)))) << 32;
    if (mask != 0 && max - n < 64) {
      // Room for fewer than a full step: the byte loop takes it from here.
      return i;
    }
    while (mask != 0) {
      out[n++] = static_cast<Pos>(i + static_cast<std::size_t>(__builtin_ctzll(mask))) + 1;
      mask &= mask - 1;
    }
    i += 64;
  }
  return i;
}
#endif
}  // namespace

std::size_t LogView::FindCharBatch(char c, Pos from, Pos* out, std::size_t max) const {
  [[maybe_unused]] const char* base = text_.data();
  [[maybe_unused]] const std::size_t size = text_.size();
  const auto wide = [&](std::size_t i, [[maybe_unused]] std::size_t& n) {
#if defined(QUILLET_PAIR_SEARCH)
    if (HasAvx2()) {
      i = CharBatchAvx2(base, i, size, c, out, n, max);
      if (n > 0) return i;
    }
#endif
#if defined(__SSE2__)
    const __m128i vc = _mm_set1_epi8(c);
    while (i + 16 <= size) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + i));
      unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, vc)));
      while (mask != 0) {
        out[n++] = static_cast<Pos>(i + static_cast<std::size_t>(__builtin_ctz(mask))) + 1;
        if (n == max) return i;
        mask &= mask - 1;
      }
      i += 16;
    }
#endif
    return i;
  };
  return CharBatch(text_, c, from, out, max, wide, [](std::size_t) { return true; });
}

namespace {
#if defined(QUILLET_PAIR_SEARCH)
// A set's two rows, in both lanes.
struct ByteSetTables {
  __m256i lowHalf, highHalf;
};

__attribute__((target("avx2"))) ByteSetTables TablesOf(const ByteSet& set) {
  return {_mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(set.Row(0)))),
          _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(set.Row(1))))};
}

// For each of 32 bytes, whether it is in the set: its low four bits pick a
// byte of the row of its half (high bit clear or set), the next three a bit.
__attribute__((target("avx2"))) inline std::uint32_t InSet(__m256i v, const ByteSetTables& t) {
  const __m256i bitOf = _mm256_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32,
                                         64, -128, 1, 2, 4, 8, 16, 32, 64, -128);
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  const __m256i low = _mm256_and_si256(v, nibble);
  // pshufb gives 0 for an index with its high bit set: keep the index below 16.
  const __m256i row = _mm256_blendv_epi8(_mm256_shuffle_epi8(t.lowHalf, low), _mm256_shuffle_epi8(t.highHalf, low), v);
  const __m256i bit = _mm256_shuffle_epi8(bitOf, _mm256_and_si256(_mm256_srli_epi16(v, 4), _mm256_set1_epi8(7)));
  const __m256i miss = _mm256_cmpeq_epi8(_mm256_and_si256(row, bit), _mm256_setzero_si256());
  return ~static_cast<std::uint32_t>(_mm256_movemask_epi8(miss));
}

// The positions of `c` from `i` while i + 34 <= size whose next two bytes
// are in the sets, 32 bytes a step, into out[n..max); stops when fewer than
// 32 places are left. Returns where it stopped.
__attribute__((target("avx2"))) std::size_t CharBeforeSetsAvx2(const char* base, std::size_t i, std::size_t size,
                                                               char c, const ByteSet& next, const ByteSet& after,
                                                               Pos* out, std::size_t& n, std::size_t max) {
  const ByteSetTables nextT = TablesOf(next), afterT = TablesOf(after);
  const __m256i vc = _mm256_set1_epi8(c);
  while (i + 34 <= size && max - n >= 32) {
    const char* p = base + i;
    std::uint32_t mask = static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), vc)));
    if (mask != 0) {
      mask &= InSet(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 1)), nextT) &
              InSet(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 2)), afterT);
    }
    while (mask != 0) {
      out[n++] = static_cast<Pos>(i + static_cast<std::size_t>(__builtin_ctz(mask))) + 1;
      mask &= mask - 1;
    }
    i += 32;
  }
  return i;
}
#endif
}  // namespace

std::size_t LogView::FindCharBatch(char c, const ByteSet& next, const ByteSet& after, Pos from, Pos* out,
                                   std::size_t max) const {
  const char* base = text_.data();
  const std::size_t size = text_.size();
  const auto wide = [&](std::size_t i, [[maybe_unused]] std::size_t& n) {
#if defined(QUILLET_PAIR_SEARCH)
    if (HasAvx2()) i = CharBeforeSetsAvx2(base, i, size, c, next, after, out, n, max);
#endif
    return i;
  };
  const auto inSet = [&](const ByteSet& set, std::size_t k) {
    return k >= size || set.Has(static_cast<unsigned char>(base[k]));
  };
  return CharBatch(text_, c, from, out, max, wide,
                   [&](std::size_t i) { return inSet(next, i + 1) && inSet(after, i + 2); });
}

namespace walk_count {
// The bytes the walks have searched on this thread: tests read it to show
// that a scan reads a stretch once (no header declares it).
thread_local std::uint64_t bytesSearched = 0;
}  // namespace walk_count

namespace {
// The memory of walks to `c`: the slot that holds it, else the slot used
// longest ago (a free one first), emptied for it.
template <std::size_t N, typename W>
W& MemoryOf(W (&walks)[N], char c) {
  W* oldest = &walks[0];
  for (W& w : walks) {
    if (w.c == c && w.from >= 1) return w;
    if (w.used < oldest->used) oldest = &w;
  }
  *oldest = W{};
  oldest->c = c;
  return *oldest;
}
}  // namespace

Pos LogView::WalkBackTo(char c, Pos from) const {
  const Pos p = std::min<Pos>(from, Length());
  Pos result = 0;
  if (p >= 1) {
    Walk& w = MemoryOf(back_, c);
    if (w.from < p || w.result > p) {
      // Not answered by the last walk: only the stretch above its start is
      // read when it started below p, and below that its answer holds.
      const Pos floor = w.from >= 1 && w.from < p ? w.from : 0;
      walk_count::bytesSearched += static_cast<std::uint64_t>(p - floor);
      const void* hit = memrchr(text_.data() + floor, c, static_cast<std::size_t>(p - floor));
      w.result = hit != nullptr ? static_cast<Pos>(static_cast<const char*>(hit) - text_.data()) + 1
                 : floor >= 1   ? w.result
                                : 0;
      w.from = p;
    }
    w.used = ++walkClock_;
    result = w.result;
  }
  if (from > fenceLast_ || result < fenceFirst_) leftFence_ = true;
  return result;
}

Pos LogView::WalkForwardTo(char c, Pos from) const {
  const Pos f = std::max<Pos>(from, 1);
  const Pos end = Length() + 1;
  Pos result = end;
  if (f <= Length()) {
    Walk& w = MemoryOf(forward_, c);
    if (w.from > f || w.result < f) {
      // The mirror of WalkBackTo: a last walk that started above f bounds
      // the search, and beyond its start its answer holds.
      const Pos ceiling = w.from > f ? w.from : end;
      walk_count::bytesSearched += static_cast<std::uint64_t>(ceiling - f);
      const void* hit = std::memchr(text_.data() + (f - 1), c, static_cast<std::size_t>(ceiling - f));
      w.result = hit != nullptr  ? static_cast<Pos>(static_cast<const char*>(hit) - text_.data()) + 1
                 : ceiling < end ? w.result
                                 : end;
      w.from = f;
    }
    w.used = ++walkClock_;
    result = w.result;
  }
  if (from < fenceFirst_ || result > fenceLast_) leftFence_ = true;
  return result;
}

std::string NumberText(std::int64_t n) { return std::to_string(n); }

std::string_view TrimBlanks(std::string_view s) {
  const std::size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  const std::size_t e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}

}  // namespace quillet
