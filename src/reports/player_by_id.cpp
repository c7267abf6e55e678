#include "reports/player_by_id.h"

#include <algorithm>
#include <vector>

#include "text/log_view.h"

namespace quillet {

namespace {

// Reads a run of one or more digits from `text` at `at`, and then `end` (when
// not 0); moves `at` past them.
bool TakeDigits(std::string_view text, std::size_t& at, char end) {
  const std::size_t from = at;
  while (at < text.size() && IsDigit(text[at])) ++at;
  if (at == from) return false;
  if (end == '\0') return at == text.size();
  if (at >= text.size() || text[at] != end) return false;
  ++at;
  return true;
}

// The name of the token whose "<ID>" stands at `at` (0-based) with `length`
// bytes, or nothing when the bytes around it are no such token.
std::optional<std::string_view> TokenNameAt(std::string_view buffer, std::size_t at, std::size_t length) {
  // After the id: "<", the team, ">", a double quote.
  std::size_t q = at + length;
  if (q >= buffer.size() || buffer[q] != '<') return std::nullopt;
  for (++q; q < buffer.size() && buffer[q] != '>' && buffer[q] != '\n'; ++q) {
  }
  if (q + 1 >= buffer.size() || buffer[q] != '>' || buffer[q + 1] != '"') return std::nullopt;
  // Before it: "<", digits, ">", and the name back to its double quote.
  if (at < 2 || buffer[at - 1] != '>') return std::nullopt;
  std::size_t u = at - 1;  // the user id's closing ">"
  while (u > 0 && IsDigit(buffer[u - 1])) --u;
  if (u == 0 || buffer[u - 1] != '<') return std::nullopt;
  const std::size_t nameEnd = u - 1;
  std::size_t nameStart = nameEnd;
  while (nameStart > 0 && buffer[nameStart - 1] != '"' && buffer[nameStart - 1] != '\n') --nameStart;
  if (nameStart == 0 || buffer[nameStart - 1] != '"') return std::nullopt;
  return buffer.substr(nameStart, nameEnd - nameStart);
}

constexpr std::size_t kStepBytes = std::size_t{1} << 20;

}  // namespace

bool IsPlayerId(std::string_view text) {
  for (const std::string_view prefix : {std::string_view("STEAM_"), std::string_view("VALVE_")}) {
    if (text.starts_with(prefix)) {
      std::size_t at = prefix.size();
      return TakeDigits(text, at, ':') && TakeDigits(text, at, ':') && TakeDigits(text, at, '\0');
    }
  }
  if (!text.starts_with("[U:") || !text.ends_with("]")) return false;
  const std::string_view inner = text.substr(0, text.size() - 1);
  std::size_t at = 3;
  return TakeDigits(inner, at, ':') && TakeDigits(inner, at, '\0');
}

std::optional<std::string_view> LastNameWithId(std::string_view buffer, std::string_view id) {
  std::string needle;
  needle.reserve(id.size() + 2);
  needle.append("<").append(id).append(">");
  // Steps back from the end: each takes the occurrences that start in its
  // stretch with the forward search, then tries them from the last.
  std::vector<std::size_t> hits;
  for (std::size_t stepEnd = buffer.size(); stepEnd > 0;) {
    const std::size_t stepStart = stepEnd > kStepBytes ? stepEnd - kStepBytes : 0;
    const std::string_view hay =
        buffer.substr(stepStart, std::min(buffer.size(), stepEnd + needle.size() - 1) - stepStart);
    hits.clear();
    for (std::size_t at = FindExactIn(hay, needle, 0); at != std::string_view::npos;
         at = FindExactIn(hay, needle, at + 1)) {
      hits.push_back(stepStart + at);
    }
    for (auto it = hits.rbegin(); it != hits.rend(); ++it) {
      if (const auto name = TokenNameAt(buffer, *it, needle.size())) return name;
    }
    stepEnd = stepStart;
  }
  return std::nullopt;
}

std::optional<std::string> PlayerById(std::string_view buffer, const PlayerList& players, std::string_view text) {
  if (!IsPlayerId(text)) return std::nullopt;
  const std::optional<std::string_view> name = LastNameWithId(buffer, text);
  if (!name || !players.Contains(*name)) return std::nullopt;
  return std::string(*name);
}

}  // namespace quillet
