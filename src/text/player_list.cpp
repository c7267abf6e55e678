/*
 * Keeps the player names in one vector sorted by PlayerOrderLess, with a parallel vector of
 * selected flags, a count per exact text and a byte tree of all names. Add updates all four
 * together and Clear resets them, so they stay consistent only if every change goes through these
 * two. IndexOf and SelectEqual use the counts plus bisection of the sorted vector, and
 * ShortestItemBeginning walks the tree. The free functions scan plain string vectors by substring
 * or by exact equality.
 */
#include "text/player_list.h"

#include <algorithm>

#include "text/log_view.h"

namespace quillet {

// Returns the first index from start on whose item holds text as a substring. A negative start is
// read as 0. An empty list makes last -1, so the loop never runs and -1 comes back. The
// case-ignoring path builds a one-form needle set and hands over to the overload below.
Index FindInList(Index start, const std::vector<std::string>& items, std::string_view text, bool exactCase) {
  const Index last = static_cast<Index>(items.size()) - 1;
  if (start < 0) start = 0;
  if (exactCase) {
    for (Index i = start; i <= last; ++i) {
      if (items[static_cast<std::size_t>(i)].find(text) != std::string::npos) return i;
    }
    return -1;
  }
  return FindInList(start, items, NoCaseNeedles({std::string(text)}));
}

// Same walk as the exact-case branch, with the needle set deciding each match; start is clamped to
// 0 in the loop header.
Index FindInList(Index start, const std::vector<std::string>& items, const NoCaseNeedles& forms) {
  const Index last = static_cast<Index>(items.size()) - 1;
  for (Index i = std::max<Index>(start, 0); i <= last; ++i) {
    if (forms.AnyIn(items[static_cast<std::size_t>(i)])) return i;
  }
  return -1;
}

bool IsNotInList(const std::vector<std::string>& items, std::string_view text) {
  // The comparison is byte-exact, so "bob" is not found in a list holding only "Bob"; an empty
  // list gives true.
  return std::none_of(items.begin(), items.end(), [&](const std::string& s) { return s == text; });
}

// Compares in three stages: folded bytes up to the shorter length, then length, then raw bytes.
// Example: "bo" sorts before "Bob" because they agree folded for two bytes and "bo" is shorter.
// "Bob" sorts before "bob" because they tie folded and in length, and 'B' (66) is below 'b' (98).
// Texts that differ in any raw byte never compare equal, so only exact duplicates are equivalent.
bool PlayerOrderLess(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char fa = FoldByte(static_cast<unsigned char>(a[i]));
    const unsigned char fb = FoldByte(static_cast<unsigned char>(b[i]));
    if (fa != fb) return fa < fb;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  // Equal when folded: upper case (smaller bytes) first.
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char ra = static_cast<unsigned char>(a[i]);
    const unsigned char rb = static_cast<unsigned char>(b[i]);
    if (ra != rb) return ra < rb;
  }
  // Reached only for byte-identical texts.
  return false;
}

std::size_t PlayerList::Add(std::string name) {
  // upper_bound places a new name after any equal one, so duplicates keep their insertion order
  // and IndexOf's lower_bound finds the earliest.
  const auto it = std::upper_bound(items_.begin(), items_.end(), name,
                                   [](const std::string& a, const std::string& b) { return PlayerOrderLess(a, b); });
  const std::size_t at = static_cast<std::size_t>(it - items_.begin());
  // Walks the tree from the root (node 0), one byte per level, creating a node for each missing
  // byte; a new node's index is the tree size before its emplace_back. Children are unique per
  // byte, so the scan without a break still finds at most one.
  std::uint32_t node = 0;
  for (const char ch : name) {
    const unsigned char c = static_cast<unsigned char>(ch);
    std::uint32_t child = 0;
    for (const auto& [byte, to] : tree_[node].next) {
      if (byte == c) child = to;
    }
    if (child == 0) {
      child = static_cast<std::uint32_t>(tree_.size());
      tree_[node].next.emplace_back(c, child);
      // rootNext_ mirrors the root's child list so ShortestItemBeginning can take its first step
      // by table look-up; the two must stay in step.
      if (node == 0) rootNext_[c] = child;
      tree_.emplace_back();
    }
    node = child;
  }
  // An empty name marks the root itself, after which ShortestItemBeginning answers 0 for every
  // text.
  tree_[node].endsItem = true;
  ++count_[name];
  items_.insert(it, std::move(name));
  // A 0 is inserted at the same index as the new item, keeping selected_ aligned with items_; a
  // newly added name starts unselected.
  selected_.insert(selected_.begin() + static_cast<std::ptrdiff_t>(at), 0);
  return at;
}

void PlayerList::Clear() {
  items_.clear();
  selected_.clear();
  count_.clear();
  // The tree goes back to a single empty root, which every walk expects at index 0.
  tree_.assign(1, Node{});
  rootNext_.fill(0);
}

Index PlayerList::IndexOf(std::string_view text) const {
  // The count map answers presence with one hash look-up and also rejects empty text; only then is
  // the sorted list bisected. Since only exact duplicates are equivalent under PlayerOrderLess,
  // lower_bound lands on the first exact copy. Example: items Adm, Bob, Bob, Zed and text "Bob"
  // give 1.
  if (text.empty() || count_.find(text) == count_.end()) return -1;
  // Equal items sit together in the sorted list; the first is found by bisection.
  const auto it = std::lower_bound(items_.begin(), items_.end(), text,
                                   [](const std::string& a, std::string_view b) { return PlayerOrderLess(a, b); });
  return static_cast<Index>(it - items_.begin());
}

bool PlayerList::AnyItemBegins(std::string_view text) const {
  return ShortestItemBeginning(text) != std::string_view::npos;
}

std::size_t PlayerList::ShortestItemBeginning(std::string_view text) const {
  constexpr std::size_t kNone = std::string_view::npos;
  // With an empty item, the empty beginning of any text already matches.
  if (tree_[0].endsItem) return 0;
  if (text.empty()) return kNone;
  // depth counts the bytes of text consumed to reach node. Example: items "Bo" and "Bob" with text
  // "Bobby": 'B' at depth 1 ends no item, 'o' at depth 2 ends "Bo", so 2 is returned before "Bob"
  // is reached. Text "Bx" gives npos at depth 2, since 'x' has no child.
  std::uint32_t node = rootNext_[static_cast<unsigned char>(text[0])];
  for (std::size_t depth = 1;; ++depth) {
    if (node == 0) return kNone;
    if (tree_[node].endsItem) return depth;
    // All of text has been consumed without ending an item; only items longer than text could
    // continue, and those never count.
    if (depth == text.size()) return kNone;
    const unsigned char c = static_cast<unsigned char>(text[depth]);
    std::uint32_t child = 0;
    for (const auto& [byte, to] : tree_[node].next) {
      if (byte == c) {
        child = to;
        break;
      }
    }
    node = child;
  }
}

// Marks the run of count entries starting at the first equal item; this relies on equal items
// being adjacent and on count_ matching items_.
void PlayerList::SelectEqual(std::string_view text) {
  const Index first = IndexOf(text);
  if (first < 0) return;
  // Equal items sit together.
  const std::size_t count = count_.find(text)->second;
  std::fill_n(selected_.begin() + first, count, 1);
}

void PlayerList::SelectAll() { std::fill(selected_.begin(), selected_.end(), 1); }
void PlayerList::ClearSelection() { std::fill(selected_.begin(), selected_.end(), 0); }
bool PlayerList::AnySelected() const {
  return std::any_of(selected_.begin(), selected_.end(), [](unsigned char s) { return s != 0; });
}

}  // namespace quillet
