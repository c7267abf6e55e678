#include "reports/player_finder.h"

#include <string>
#include <vector>

namespace quillet {

namespace {
constexpr Pos kWindow = 80;     // characters from the line feed
constexpr Pos kQuoteAt = 27;    // the token's opening quote, counted from the line feed
constexpr Pos kNameAt = 28;     // the first character of the name
}  // namespace

bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

bool IsNewPlayerName(std::string_view window, const PlayerList& players) {
  const std::string_view text = window.size() >= kNameAt ? window.substr(kNameAt - 1) : std::string_view();
  return !players.AnyItemBegins(text);
}

namespace {

// Names already in the list that were seen to begin a line's name text, one
// per slot, the slot picked by the text's first bytes. Most lines name one of
// a few dozen players: a hit here answers "not a new name" with one compare
// instead of a walk of the list's tree. A slot only ever holds a listed item
// (the list only grows during the scan), so a hit is always a right answer.
class KnownNames {
 public:
  bool Begins(std::string_view text) const {
    const std::string& s = slots_[Slot(text)];
    return !s.empty() && text.substr(0, s.size()) == s;
  }
  void Remember(std::string_view text, std::size_t length) { slots_[Slot(text)].assign(text.substr(0, length)); }

 private:
  static constexpr std::size_t kSlots = 4096;
  static std::size_t Slot(std::string_view text) {
    std::size_t h = text.size() < 4 ? text.size() : 0;
    for (std::size_t i = 0; i < 4 && i < text.size(); ++i) h = h * 131 + static_cast<unsigned char>(text[i]);
    return (h ^ (h >> 12)) % kSlots;
  }
  std::vector<std::string> slots_ = std::vector<std::string>(kSlots);
};

// A line whose name is not in the list: adds the name, which ends at the
// first "<" followed by a digit on this line (a line cut short never lends its
// name the start of the next one), and makes it the `previous` name. A line
// without such an end changes nothing.
void AddNameOfLine(const LogView& window, PlayerList& players, std::string& previous, std::size_t& compareLength) {
  const Pos lineEnd = window.FindChar('\n', kNameAt);
  const LogView line(window.Mid(1, lineEnd == 0 ? kWindow : lineEnd - 1));
  Pos end = 0;
  for (Pos lt = line.FindChar('<', kNameAt); lt != 0; lt = line.FindChar('<', lt + 1)) {
    if (IsDigitChar(line.At(lt + 1))) {
      end = lt;
      break;
    }
  }
  if (end == 0) return;
  std::string name(window.Range(kNameAt, end - 1));
  if (TrimBlanks(name).empty()) {
    previous = players.empty() ? std::string("uauiweuo1122") : players.at(0);
  } else {
    players.Add(name);
    previous = std::move(name);
  }
  compareLength = previous.size();
}

}  // namespace

void FindPlayers(const LogView& buf, PlayerList& players, Progress& progress) {
  std::string previous = "oadjio4321";
  std::size_t compareLength = 0;
  KnownNames known;
  const std::string_view text = buf.text();
  progress.Begin(static_cast<double>(buf.Length()));
  // The line feeds a batch at a time; each is one step of the scan.
  constexpr std::size_t kBatch = 512;
  Pos feeds[kBatch];
  Pos s = 1;
  for (;;) {
    const std::size_t n = buf.FindCharBatch('\n', s, feeds, kBatch);
    if (n == 0) {
      progress.Yield();
      break;
    }
    for (std::size_t k = 0; k < n; ++k) {
      progress.Yield();
      const Pos p = feeds[k];
      // The 80 characters from the line feed; the opening quote is its 27th.
      const std::string_view window = text.substr(static_cast<std::size_t>(p - 1), static_cast<std::size_t>(kWindow));
      if (window.size() >= static_cast<std::size_t>(kQuoteAt) && window[kQuoteAt - 1] == '"') {
        const std::string_view nameText = window.size() >= static_cast<std::size_t>(kNameAt)
                                              ? window.substr(static_cast<std::size_t>(kNameAt - 1))
                                              : std::string_view();
        if (nameText.substr(0, compareLength) != previous && !known.Begins(nameText)) {
          const std::size_t listed = players.ShortestItemBeginning(nameText);
          if (listed != std::string_view::npos) {
            known.Remember(nameText, listed);
          } else {
            AddNameOfLine(LogView(window), players, previous, compareLength);
          }
        }
      }
      progress.Show("Finding Players ", p);
    }
    s = feeds[n - 1] + 1;
  }
  progress.End();
}

}  // namespace quillet
