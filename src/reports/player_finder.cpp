#include "reports/player_finder.h"

#include <string>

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

void FindPlayers(const LogView& buf, PlayerList& players, Progress& progress) {
  std::string previous = "oadjio4321";
  std::size_t compareLength = 0;
  progress.Begin(static_cast<double>(buf.Length()));
  Pos s = 1;
  while (s > 0) {
    progress.Yield();
    const Pos p = buf.FindChar('\n', s);
    if (p == 0) break;
    const LogView window(buf.Mid(p, kWindow));
    if (window.At(kQuoteAt) == '"' &&
        window.Mid(kNameAt, static_cast<Pos>(compareLength)) != previous &&
        IsNewPlayerName(window.text(), players)) {
      // The name ends at the first "<" followed by a digit, on this line: a
      // line cut short never lends its name the start of the next one.
      const Pos lineEnd = window.FindChar('\n', kNameAt);
      const LogView line(window.Mid(1, lineEnd == 0 ? kWindow : lineEnd - 1));
      Pos end = 0;
      for (Pos lt = line.FindChar('<', kNameAt); lt != 0; lt = line.FindChar('<', lt + 1)) {
        if (IsDigitChar(line.At(lt + 1))) {
          end = lt;
          break;
        }
      }
      if (end != 0) {
        std::string name(window.Range(kNameAt, end - 1));
        if (TrimBlanks(name).empty()) {
          previous = players.empty() ? std::string("uauiweuo1122") : players.at(0);
        } else {
          players.Add(name);
          previous = std::move(name);
        }
        compareLength = previous.size();
      }
    }
    progress.Show("Finding Players ", p);
    s = p + 1;
  }
  progress.End();
}

}  // namespace quillet
