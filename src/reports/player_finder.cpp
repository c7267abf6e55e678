#include "reports/player_finder.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "exec/hit_scan.h"
#include "exec/parallel.h"
#include "text/token.h"

namespace quillet {

namespace {

// "The previous line's player" before any line: a text no player name begins
// with, so the first line with a name is always looked at.
constexpr std::string_view kNoPreviousName = "oadjio4321";
// The previous player after a line whose name is blank and with the list still
// empty: a text no player name begins with, so the next line is looked at.
constexpr std::string_view kBlankNameWithoutPlayers = "uauiweuo1122";

constexpr Pos kWindow = 80;   // characters from the line feed
constexpr Pos kQuoteAt = 27;  // the token's opening quote, counted from the line feed
constexpr Pos kNameAt = 28;   // the first character of the name
}  // namespace

namespace {

// Names already in the list that were seen to begin a line's name text, one
// per slot, the slot picked by the text's first bytes. Most lines name one of
// a few dozen players: a hit here answers "not a new name" with one compare
// instead of a walk of the list's tree. A slot only ever holds a listed item
// (the list only grows during the scan), so a hit is always a right answer.
class KnownNames {
 public:
  bool Begins(std::string_view text) const {
    if (slots_.empty()) return false;
    const std::string& s = slots_[Slot(text)];
    return !s.empty() && text.substr(0, s.size()) == s;
  }
  void Remember(std::string_view text, std::size_t length) {
    if (slots_.empty()) slots_.resize(kSlots);  // made when first needed: a log read in many parts has one per part
    slots_[Slot(text)].assign(text.substr(0, length));
  }

 private:
  static constexpr std::size_t kSlots = 4096;
  // The slot of a text: its first 16 bytes (fewer in a short text), which
  // hold the whole name of most lines, or its start and the user id: names
  // that differ only after their first few bytes ("(1)Player 24" and
  // "(1)Player 48") do not take turns in one slot.
  static std::size_t Slot(std::string_view text) {
    std::uint64_t head[2] = {0, 0};
    const std::size_t n = std::min<std::size_t>(text.size(), sizeof head);
    if (n == sizeof head) {
      std::memcpy(head, text.data(), sizeof head);  // two whole words, read back at once
    } else if (n > 0) {
      std::memcpy(head, text.data(), n);  // an empty text may have no bytes at all
    }
    const std::uint64_t h = (head[0] * 0x9E3779B97F4A7C15ull) ^ (head[1] * 0xC2B2AE3D27D4EB4Full) ^ n;
    return static_cast<std::size_t>(h >> 52) % kSlots;
  }
  std::vector<std::string> slots_;
};

// The name of a line: from the name's first character up to the first "<"
// followed by a digit on this line (a line cut short never lends its name the
// start of the next one). None when the line has no such end.
std::optional<std::string_view> NameOfLine(std::string_view window) {
  const LogView view(window);
  const Pos lineEnd = view.FindChar('\n', kNameAt);
  return NameUpToUserId(view.Range(kNameAt, lineEnd == 0 ? kWindow : lineEnd - 1));
}

// A line whose name is not in the list: adds the name and makes it the
// `previous` name. A line without a name changes nothing.
void AddNameOfLine(std::string_view window, PlayerList& players, std::string& previous, std::size_t& compareLength) {
  const std::optional<std::string_view> name = NameOfLine(window);
  if (!name) return;
  if (TrimBlanks(*name).empty()) {
    previous = players.empty() ? std::string(kBlankNameWithoutPlayers) : players.at(0);
  } else {
    std::string added(*name);
    players.Add(added);
    previous = std::move(added);
  }
  compareLength = previous.size();
}

// Calls visit(p, window, nameText) for every line feed p in `range` whose
// line has its 27th character a quote: the window is the 80 characters from
// the line feed, the name text its characters from the 28th. Each line feed is
// one step of the scan.
// With `order`, every line the walk passes (the buffer's first line too) is
// given to it.
template <class Visit>
void ForEachNameText(const LogView& buf, HitRange range, Progress& progress, Visit&& visit,
                     PrefixOrder* order = nullptr) {
  const std::string_view text = buf.text();
  // The line feeds from the bytes before the range's end.
  const LogView feedsIn(text.substr(0, static_cast<std::size_t>(std::max<Pos>(0, range.to - 1))));
  if (order != nullptr && range.from == 1) order->Add(text, 0);
  ForEachHitInBatches(
      range.from, [&](Pos from, Pos* feeds, std::size_t max) { return feedsIn.FindCharBatch('\n', from, feeds, max); },
      [&](Pos p) {
        if (order != nullptr) order->Add(text, static_cast<std::size_t>(p));
        const std::string_view window = text.substr(static_cast<std::size_t>(p - 1), static_cast<std::size_t>(kWindow));
        if (window.size() >= static_cast<std::size_t>(kQuoteAt) && window[kQuoteAt - 1] == '"') {
          visit(p, window,
                window.size() >= static_cast<std::size_t>(kNameAt)
                    ? window.substr(static_cast<std::size_t>(kNameAt - 1))
                    : std::string_view());
        }
      },
      "Finding Players ", progress);
}

// The finder's state from one line to the next.
struct FinderState {
  std::string previous = std::string(kNoPreviousName);
  std::size_t compareLength = 0;
  KnownNames known;
};

// The finder over the line feeds in `range`, one line after the other.
// The finder's look at one line: `window` and `nameText` as ForEachNameText gives them.
void LookAtName(std::string_view window, std::string_view nameText, PlayerList& players, FinderState& state) {
  if (nameText.substr(0, state.compareLength) != state.previous && !state.known.Begins(nameText)) {
    const std::size_t listed = players.ShortestItemBeginning(nameText);
    if (listed != std::string_view::npos) {
      state.known.Remember(nameText, listed);
    } else {
      AddNameOfLine(window, players, state.previous, state.compareLength);
    }
  }
}

void FindPlayersIn(const LogView& buf, HitRange range, PlayerList& players, FinderState& state, Progress& progress,
                   PrefixOrder* order = nullptr) {
  ForEachNameText(
      buf, range, progress,
      [&](Pos, std::string_view window, std::string_view nameText) { LookAtName(window, nameText, players, state); },
      order);
}

// The lines of a range that may add a name once the list holds a name, found
// without the list: each line whose name is new to the range, unless an
// earlier such line's name and the "<" after it begin its name text. That
// line's name, or an item that begins its text, then begins this text too,
// since no name holds a "<" followed by a digit. Lines without a name, or with
// a blank one, add nothing to a list that holds a name, and are left out.
// A range may be gathered in pieces, one after the other.
class LinesWithNewNames {
 public:
  void Gather(const LogView& buf, HitRange range, PrefixOrder* order) {
    ForEachNameText(
        buf, range, NoProgress(),
        [&](Pos, std::string_view window, std::string_view nameText) {
          if (known_.Begins(nameText)) return;
          const std::size_t listed = seen_.ShortestItemBeginning(nameText);
          if (listed != std::string_view::npos) {
            known_.Remember(nameText, listed);
            return;
          }
          const std::optional<std::string_view> name = NameOfLine(window);
          if (!name || TrimBlanks(*name).empty()) return;
          key_.assign(*name);
          key_ += '<';
          seen_.Add(key_);
          windows_.emplace_back(window);
        },
        order);
  }
  // The kept lines' windows, copied: the log's bytes may be gone when the
  // list is complete.
  const std::vector<std::string>& windows() const { return windows_; }

 private:
  std::vector<std::string> windows_;
  PlayerList seen_;  // each kept line's name and the "<" after it
  KnownNames known_;
  std::string key_;
};

}  // namespace

void FindPlayers(const LogView& buf, PlayerList& players, Progress& progress) {
  FinderState state;
  progress.Begin(static_cast<double>(buf.Length()));
  FindPlayersIn(buf, buf.Whole(), players, state, progress);
  progress.End();
}

// The first part runs the finder itself; the others meanwhile gather the
// lines that may add a name, which Finished takes in order.
struct PlayerFinderScan::Parts {
  FinderState state;
  std::vector<LinesWithNewNames> gathered;
  std::vector<PrefixOrder> orders;  // each part's lines, when their order is checked
  // Set by the first part's thread once the list holds a name: from then on
  // the other parts are never read again whole (see Finished).
  std::atomic<bool> named{false};
};

PlayerFinderScan::PlayerFinderScan() = default;
PlayerFinderScan::~PlayerFinderScan() = default;

Pos PlayerFinderScan::Reach() const { return kWindow; }

Pos PlayerFinderScan::KeepFrom(std::size_t part) const {
  if (part > 0 && !parts_->named.load(std::memory_order_acquire)) return PartStart(part);
  return NextToVisit(part);
}

void PlayerFinderScan::Started(std::size_t parts, Pos) {
  parts_ = std::make_unique<Parts>();
  parts_->gathered.resize(parts);
  if (checkOrder_) parts_->orders.resize(parts);
  players_.Clear();
  order_ = {};
}

void PlayerFinderScan::Visit(std::size_t part, const LogView& view, HitRange range) {
  PrefixOrder* order = checkOrder_ ? &parts_->orders[part] : nullptr;
  if (part == 0) {
    FindPlayersIn(view, range, players_, parts_->state, NoProgress(), order);
    if (!players_.empty()) parts_->named.store(true, std::memory_order_release);
  } else {
    parts_->gathered[part].Gather(view, range, order);
  }
}

void PlayerFinderScan::Finished(const LogView& buf) {
  for (std::size_t k = 1; k < parts_->gathered.size(); ++k) {
    if (players_.empty()) {
      // The list is still empty: after a blank name the finder's previous
      // name is a marker that no listed name stands behind, and the lines it
      // skips are not the ones the gathering leaves out. The finder itself
      // reads this part.
      FindPlayersIn(buf, PartRange(k, buf.Length()), players_, parts_->state, NoProgress());
      continue;
    }
    for (const std::string_view window : parts_->gathered[k].windows()) {
      const std::string_view nameText = window.substr(static_cast<std::size_t>(kNameAt - 1));
      if (!players_.AnyItemBegins(nameText)) players_.Add(std::string(*NameOfLine(window)));
    }
  }
  std::vector<TimedSpan> spans;
  for (const PrefixOrder& order : parts_->orders) spans.push_back(order.Span());
  order_ = JoinTimedSpans(spans);
  parts_.reset();
}

PlayerList PlayerFinderScan::TakePlayers() { return std::exchange(players_, PlayerList()); }

struct GrowingLogFinder::State {
  FinderState finder;
};

GrowingLogFinder::GrowingLogFinder() : state_(std::make_unique<State>()) {}
GrowingLogFinder::~GrowingLogFinder() = default;

void GrowingLogFinder::Restart() {
  state_ = std::make_unique<State>();
  players_.Clear();
  waiting_.clear();
  sawLineFeed_ = false;
}

void GrowingLogFinder::Add(std::string_view lines) {
  waiting_.append(lines);
  std::size_t p = 0;
  if (!sawLineFeed_) {
    // The log's first line follows no line feed: the finder never looks at it.
    p = waiting_.find('\n');
    if (p == std::string::npos) return;
    sawLineFeed_ = true;
  }
  const std::string_view text = waiting_;
  for (; p < text.size(); p = text.find('\n', p + 1)) {
    const std::string_view window = text.substr(p, static_cast<std::size_t>(kWindow));
    // The look at a line feed reads the 80 bytes from it, up to the line feed
    // that ends the name it reads; what follows that one changes nothing. A
    // line feed waits until those bytes are in.
    if (window.size() < static_cast<std::size_t>(kWindow) &&
        window.find('\n', static_cast<std::size_t>(kNameAt - 1)) == std::string_view::npos) {
      break;
    }
    if (window[kQuoteAt - 1] == '"') {
      LookAtName(window, window.substr(static_cast<std::size_t>(kNameAt - 1)), players_, state_->finder);
    }
  }
  waiting_.erase(0, std::min(p, waiting_.size()));
}

}  // namespace quillet
