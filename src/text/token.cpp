/*
 * Splits a quoted player token into name, user id field and team by counting "<" backwards from
 * the token's end. It works either on a plain string (SplitTokenText) or directly in the log
 * buffer from a closing quote (TokenAt). Both pass the position of the user id's "<" to
 * PartsFromTags, and both fall back to the name before the first "<" when three are not found.
 * SplitPlayerToken and PlayerNameOf wrap this for callers that already hold the token text.
 */
#include "text/token.h"

namespace quillet {

namespace {

bool EndsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// userIdTag is the offset of the user id's "<". The name is what precedes it, and the field runs
// to the next ">", or to the token's end when there is none.
TokenParts PartsFromTags(std::string_view token, std::size_t userIdTag) {
  TokenParts parts;
  parts.hasFields = true;
  parts.name = token.substr(0, userIdTag);
  std::string_view rest = token.substr(userIdTag + 1);
  const std::size_t close = rest.find('>');
  parts.userIdField = close == std::string_view::npos ? rest : rest.substr(0, close);
  return parts;
}

TokenParts PartsWithoutFields(std::string_view token) {
  // Fewer than three "<": the name is the text before the first one.
  TokenParts parts;
  const std::size_t first = token.find('<');
  parts.name = first == std::string_view::npos ? token : token.substr(0, first);
  return parts;
}

}  // namespace

// Each step searches left of the last "<" found. Example: "Bob<12><STEAM_0:0:7><CT>" finds "<CT>",
// then "<STEAM_0:0:7>", then "<12>" at offset 3, giving name "Bob" and field "12". If a "<" is
// found at 0 before the third one, nothing lies to its left and the token counts as fieldless.
TokenParts SplitTokenText(std::string_view token) {
  std::size_t at = token.size();
  for (int field = 0; field < 3; ++field) {
    if (at == 0) return PartsWithoutFields(token);
    at = token.rfind('<', at - 1);
    if (at == std::string_view::npos) return PartsWithoutFields(token);
  }
  return PartsFromTags(token, at);
}

TokenParts TokenAt(const LogView& buf, Pos closeQuote) {
  // Starting at closeQuote - 1 keeps the walk from finding the closing quote itself.
  const Pos open = buf.WalkBackTo('"', closeQuote - 1);
  const Pos first = open + 1;
  const std::string_view token = buf.Range(first, closeQuote - 1);
  // The three "<" are found with remembered walks, so that a long stretch
  // without quotes is read once per scan, not once per hit.
  Pos at = closeQuote;
  for (int field = 0; field < 3; ++field) {
    // A "<" found before the token's first character, or no room left to walk, both end in the
    // fieldless split; the guard avoids starting a walk before first.
    at = at - 1 < first ? 0 : buf.WalkBackTo('<', at - 1);
    if (at < first) return PartsWithoutFields(token);
  }
  return PartsFromTags(token, static_cast<std::size_t>(at - first));
}

std::optional<std::string_view> NameUpToUserId(std::string_view text) {
  for (std::size_t lt = text.find('<'); lt != std::string_view::npos; lt = text.find('<', lt + 1)) {
    // Scans from the front, so the first "<" followed by a digit ends the name; a "<" in the last
    // position is skipped by the bound check.
    if (lt + 1 < text.size() && IsDigit(text[lt + 1])) return text.substr(0, lt);
  }
  return std::nullopt;
}

std::string_view TeamOfToken(std::string_view token) {
  // "<>" is tested first, so a token without a team gives "" at once; the other endings must match
  // case exactly.
  if (EndsWith(token, "<>")) return "";
  if (EndsWith(token, "<CT>")) return "CT";
  if (EndsWith(token, "<TERRORIST>")) return "TERRORIST";
  if (EndsWith(token, "<SPECTATOR>")) return "SPECTATOR";
  return "";
}

QuotedText UpToQuote(const LogView& buf, Pos start) {
  const Pos quote = buf.WalkForwardTo('"', start);
  // quote - 1 ends the text just before the quote; when there is no quote, the text runs to the
  // buffer's end.
  return {buf.Range(start, quote - 1), quote};
}

bool IsAllDigits(std::string_view text) {
  for (const char c : text) {
    if (!IsDigit(c)) return false;
  }
  return true;
}

void SplitPlayerToken(std::string_view token, std::string& name, std::string& userId, std::string& team) {
  // name, userId and team are all set only after this check.
  if (TrimBlanks(token).empty()) return;
  team = TeamOfToken(token);
  const TokenParts parts = SplitTokenText(token);
  name = parts.name;
  const std::string_view field = parts.userIdField;
  // When hasFields is false the field is empty and the id comes out "". Example: field "12" is
  // kept, while a 10-digit field "1234567890" gives "".
  userId = (parts.hasFields && field.size() < 10 && IsAllDigits(field)) ? std::string(field) : std::string();
}

std::string PlayerNameOf(std::string_view token) { return std::string(SplitTokenText(token).name); }

}  // namespace quillet
