#include "reports/name_blocks.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <iterator>

namespace quillet {

namespace {

// The names' folded bytes as a tree: a walk from the byte after a double
// quote meets every name that the text there begins with. The children of
// the root are a table; the deeper ones share one open hash table keyed by
// (node, byte).
class NameTree {
 public:
  explicit NameTree(const std::vector<std::string>& folded) {
    rootChild_.fill(-1);
    std::size_t bytes = 0;
    for (const std::string& n : folded) bytes += n.size();
    std::size_t slots = 16;
    while (slots < bytes * 2) slots *= 2;
    keys_.assign(slots, kEmpty);
    children_.assign(slots, -1);
    for (std::size_t row = 0; row < folded.size(); ++row) Insert(folded[row], static_cast<std::int32_t>(row));
  }

  // Calls found(row) for each name that the text at `at` begins with, and
  // returns how many bytes from `at` it read.
  template <typename Found>
  std::size_t NamesAt(std::string_view text, const std::size_t at, Found&& found) const {
    std::size_t i = at;
    if (i >= text.size()) return 0;
    for (std::int32_t node = rootChild_[FoldByte(static_cast<unsigned char>(text[i]))]; node >= 0;
         node = Child(node, FoldByte(static_cast<unsigned char>(text[i])))) {
      if (rowAt_[static_cast<std::size_t>(node)] >= 0) found(rowAt_[static_cast<std::size_t>(node)]);
      if (++i >= text.size()) return i - at;  // read to the end
    }
    return i + 1 - at;  // text[i] ended the walk
  }

  // The bytes that may stand first and second in a name, in either case.
  const ByteSet& Firsts() const { return firsts_; }
  const ByteSet& Seconds() const { return seconds_; }

  // False when no name begins with the text's first two bytes (a name of one
  // byte begins every text that starts with it).
  bool MayBegin(unsigned char first, unsigned char second) const {
    const std::size_t pair = std::size_t{FoldByte(first)} << 8 | FoldByte(second);
    return (pairs_[pair / 64] >> (pair % 64) & 1) != 0;
  }

 private:
  static constexpr std::uint64_t kEmpty = ~std::uint64_t{0};

  static std::uint64_t Key(std::int32_t node, unsigned char b) { return (static_cast<std::uint64_t>(node) << 8) | b; }
  std::size_t Slot(std::uint64_t key) const {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 20) & (keys_.size() - 1);
  }

  std::int32_t Child(std::int32_t node, unsigned char b) const {
    const std::uint64_t key = Key(node, b);
    for (std::size_t s = Slot(key);; s = (s + 1) & (keys_.size() - 1)) {
      if (keys_[s] == key) return children_[s];
      if (keys_[s] == kEmpty) return -1;
    }
  }

  std::int32_t NewNode() {
    rowAt_.push_back(-1);
    return static_cast<std::int32_t>(rowAt_.size() - 1);
  }

  void Insert(std::string_view name, std::int32_t row) {
    const auto head = static_cast<unsigned char>(name[0]);
    for (unsigned b = 0; b < 256; ++b) {
      const auto c = static_cast<unsigned char>(b);
      if (FoldByte(c) == head) firsts_.Add(c);
      if (name.size() == 1 || FoldByte(c) == static_cast<unsigned char>(name[1])) {
        seconds_.Add(c);
        const std::size_t pair = std::size_t{head} << 8 | b;
        pairs_[pair / 64] |= std::uint64_t{1} << (pair % 64);
      }
    }
    std::int32_t& first = rootChild_[static_cast<unsigned char>(name[0])];
    if (first < 0) first = NewNode();
    std::int32_t node = first;
    for (std::size_t i = 1; i < name.size(); ++i) {
      const std::uint64_t key = Key(node, static_cast<unsigned char>(name[i]));
      std::size_t s = Slot(key);
      while (keys_[s] != kEmpty && keys_[s] != key) s = (s + 1) & (keys_.size() - 1);
      if (keys_[s] == kEmpty) {
        keys_[s] = key;
        children_[s] = NewNode();
      }
      node = children_[s];
    }
    rowAt_[static_cast<std::size_t>(node)] = row;
  }

  std::array<std::int32_t, 256> rootChild_{};
  std::array<std::uint64_t, 65536 / 64> pairs_{};  // the first two bytes of the names, the first folded
  ByteSet firsts_, seconds_;
  std::vector<std::int32_t> rowAt_;  // the name a node ends, -1 for none
  std::vector<std::uint64_t> keys_;
  std::vector<std::int32_t> children_;
};

constexpr std::size_t kSeenSlots = 1024;

}  // namespace

namespace {
std::size_t WordsFor(Pos length, Pos blockBytes) {
  const auto blocks = static_cast<std::size_t>((length + blockBytes - 1) / blockBytes);
  return std::max<std::size_t>((blocks + 63) / 64, 1);
}
}  // namespace

std::size_t QuotedNameBlocks::MostNames(Pos length, Pos blockBytes) {
  return kMaxMarkBytes / (WordsFor(length, std::max<Pos>(blockBytes, 1)) * sizeof(std::uint64_t));
}

QuotedNameBlocks::QuotedNameBlocks(const LogView& buf, const std::vector<std::string>& names, Pos blockBytes,
                                   std::size_t threads)
    : blockBytes_(std::max<Pos>(blockBytes, 1)) {
  threads = std::max<std::size_t>(threads, 1);
  std::vector<std::string> folded;
  for (const std::string& name : names) {
    if (name.empty()) continue;
    std::string f = FoldedText(name);
    if (rows_.emplace(f, folded.size()).second) folded.push_back(std::move(f));
  }
  words_ = WordsFor(buf.Length(), blockBytes_);
  if (folded.empty() || folded.size() > MostNames(buf.Length(), blockBytes_)) {
    rows_.clear();
    return;
  }
  marks_.assign(folded.size() * words_, 0);
  const NameTree tree(folded);

  // Each job marks the blocks of its own words, so no two jobs write the same word.
  constexpr std::size_t kMinJobBytes = std::size_t{4} << 20;
  const std::size_t wordBytes = 64 * static_cast<std::size_t>(blockBytes_);
  const std::size_t wordsPerJob =
      std::max<std::size_t>((words_ + threads * kRangesPerThread - 1) / (threads * kRangesPerThread),
                            (kMinJobBytes + wordBytes - 1) / wordBytes);
  const std::size_t jobs = (words_ + wordsPerJob - 1) / wordsPerJob;
  const std::string_view text = buf.text();
  RunSideBySide(
      jobs,
      [&](std::size_t job) {
        const Pos first = static_cast<Pos>(job * wordsPerJob * 64) * blockBytes_ + 1;
        const Pos end =
            std::min<Pos>(static_cast<Pos>((job + 1) * wordsPerJob * 64) * blockBytes_ + 1, buf.Length() + 1);
        // A block holds the same few tokens again and again: the 16 bytes
        // after a quote whose names were already marked in this block (and
        // that tell all of them) are passed over.
        struct Seen {
          std::uint64_t head[2] = {0, 0};
          std::size_t block = ~std::size_t{0};
        };
        std::vector<Seen> seen(kSeenSlots);
        Pos quotes[256];
        for (Pos from = first; from < end;) {
          const std::size_t found =
              buf.FindCharBatch('"', tree.Firsts(), tree.Seconds(), from, quotes, std::size(quotes));
          if (found == 0) break;
          from = quotes[found - 1] + 1;
          for (std::size_t k = 0; k < found && quotes[k] < end; ++k) {
            // The name starts right after the quote (0-based: at the quote's position).
            const auto at = static_cast<std::size_t>(quotes[k]);
            if (at >= text.size()) break;
            if (at + 1 < text.size() &&
                !tree.MayBegin(static_cast<unsigned char>(text[at]), static_cast<unsigned char>(text[at + 1]))) {
              continue;
            }
            const auto block = static_cast<std::size_t>((quotes[k] - 1) / blockBytes_);
            const std::uint64_t bit = std::uint64_t{1} << (block % 64);
            const auto mark = [&](std::int32_t row) {
              marks_[static_cast<std::size_t>(row) * words_ + block / 64] |= bit;
            };
            if (at + sizeof(Seen::head) > text.size()) {
              tree.NamesAt(text, at, mark);
              continue;
            }
            std::uint64_t head[2];
            std::memcpy(head, text.data() + at, sizeof head);
            const std::uint64_t hash = (head[0] * 0x9E3779B97F4A7C15ull) ^ (head[1] * 0xC2B2AE3D27D4EB4Full);
            Seen& slot = seen[static_cast<std::size_t>(hash >> 54) % kSeenSlots];
            if (slot.block == block && slot.head[0] == head[0] && slot.head[1] == head[1]) continue;
            if (tree.NamesAt(text, at, mark) <= sizeof head) slot = Seen{{head[0], head[1]}, block};
          }
        }
      },
      threads);
}

const std::uint64_t* QuotedNameBlocks::MarksOf(std::string_view name) const {
  const auto it = rows_.find(FoldedText(name));
  return it == rows_.end() ? nullptr : marks_.data() + it->second * words_;
}

Pos QuotedNameBlocks::FindNoCase(const LogView& buf, const NoCaseNeedle& quoted, Pos from, Pos before) const {
  const std::string_view folded = quoted.folded();
  const bool name = folded.size() > 1 && folded[0] == '"';
  return FindNoCase(buf, quoted, name ? MarksOf(folded.substr(1)) : nullptr, from, before);
}

Pos QuotedNameBlocks::FindNoCase(const LogView& buf, const NoCaseNeedle& quoted, const std::uint64_t* marks, Pos from,
                                 Pos before) const {
  if (marks == nullptr) return buf.FindNoCase(quoted, from, before);
  const Pos f = std::max<Pos>(from, 1);
  before = std::min<Pos>(before, buf.Length() + 1);
  const auto blocks = static_cast<std::size_t>(words_ * 64);
  // The next block at or after `b` whose mark is `set`, or `blocks`.
  const auto next = [&](std::size_t b, bool set) {
    while (b < blocks) {
      std::uint64_t w = marks[b / 64] ^ (set ? 0 : ~std::uint64_t{0});
      w &= ~std::uint64_t{0} << (b % 64);
      if (w != 0) return b / 64 * 64 + static_cast<std::size_t>(std::countr_zero(w));
      b = (b / 64 + 1) * 64;
    }
    return blocks;
  };
  for (std::size_t b = static_cast<std::size_t>((f - 1) / blockBytes_);;) {
    b = next(b, true);
    const Pos runFrom = std::max<Pos>(f, static_cast<Pos>(b) * blockBytes_ + 1);
    if (b >= blocks || runFrom >= before) return 0;
    // A run of marked blocks is searched in one go.
    const std::size_t e = next(b, false);
    const Pos runBefore = std::min<Pos>(before, static_cast<Pos>(e) * blockBytes_ + 1);
    if (const Pos at = buf.FindNoCase(quoted, runFrom, runBefore); at > 0) return at;
    b = e;
  }
}

}  // namespace quillet
