// List look-ups shared by the scans, and the player list.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quillet {

class NoCaseNeedles;

using Index = std::int64_t;  // list indexes are 0-based; -1 is "none"

// Index of the first item at or after `start` that contains `text`; `exactCase`
// false ignores ASCII letter case. -1 when none (also when start > last index).
Index FindInList(Index start, const std::vector<std::string>& items, std::string_view text, bool exactCase);
// The same, ASCII letter case ignored, for an item that contains one of a
// typed text's byte forms.
Index FindInList(Index start, const std::vector<std::string>& items, const NoCaseNeedles& forms);

// True when no item equals `text` exactly.
bool IsNotInList(const std::vector<std::string>& items, std::string_view text);

// The player list order: ASCII letter case folded, bytes unsigned, a text
// before a longer one it begins; texts equal when folded are ordered by their
// raw bytes. True when a sorts before b.
bool PlayerOrderLess(std::string_view a, std::string_view b);

struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// The player list: kept sorted, with a selected state per item.
class PlayerList {
 public:
  const std::vector<std::string>& items() const { return items_; }
  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  const std::string& at(std::size_t i) const { return items_[i]; }

  // Adds a name at its sorted place (after any equal item); returns its index.
  std::size_t Add(std::string name);
  void Clear();

  // Exact look-up: the index of the first item equal to `text`, or -1 (also for an empty text).
  Index IndexOf(std::string_view text) const;
  bool Contains(std::string_view text) const { return IndexOf(text) >= 0; }
  // True when some item equals the beginning of `text` (an item longer than
  // `text` never does).
  bool AnyItemBegins(std::string_view text) const;
  // The length of the shortest item that equals the beginning of `text`, or
  // std::string_view::npos when none does (AnyItemBegins is this != npos).
  std::size_t ShortestItemBeginning(std::string_view text) const;

  bool IsSelected(std::size_t i) const { return selected_[i] != 0; }
  void SetSelected(std::size_t i, bool on) { selected_[i] = on ? 1 : 0; }
  // Selects every item equal to `text`.
  void SelectEqual(std::string_view text);
  void SelectAll();
  void ClearSelection();
  bool AnySelected() const;

 private:
  std::vector<std::string> items_;
  std::vector<unsigned char> selected_;
  // Every item by its text, for the exact look-up.
  std::unordered_map<std::string, std::size_t, TextHash, std::equal_to<>> count_;
  // The items as a tree of their bytes, for the prefix test: it reads the text
  // once, however many items there are.
  struct Node {
    std::vector<std::pair<unsigned char, std::uint32_t>> next;
    bool endsItem = false;
  };
  std::vector<Node> tree_ = std::vector<Node>(1);
  // The root's children by byte (0: none). The root has a child for every
  // first letter of a name, dozens of them, and every line asks it first.
  std::array<std::uint32_t, 256> rootNext_{};
};

}  // namespace quillet
