// Taking a player token apart: name, user id, team.
//
// A token is: name "<" user id ">" "<" authentication id ">" "<" team ">", in
// double quotes. The name is free text and may hold "<" itself, and the
// authentication id has any length (10-digit ids, Steam ids of 15 to 19
// characters, BOT, empty), so the fields are counted from the token's end: the
// last "<" opens the team, the one before it the authentication id, the one
// before that the user id. The name is everything before the user id's "<".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "text/log_view.h"

namespace quillet {

struct TokenParts {
  std::string_view name;         // the player's name
  std::string_view userIdField;  // the text after the user id's "<" up to the next ">"
  bool hasFields = false;        // the token holds at least three "<"
};

// Splits the text of a token (without its quotes).
TokenParts SplitTokenText(std::string_view token);

// The token whose closing double quote is at `closeQuote` in the buffer: its
// opening quote is the nearest one before (position 0 when none), its text the
// characters between.
TokenParts TokenAt(const LogView& buf, Pos closeQuote);

// The player finder's name rule, read from the front of a line's name text:
// the name runs up to the first "<" that a digit follows (the user id's "<";
// no name holds a "<" followed by a digit). None when the text has no such "<".
std::optional<std::string_view> NameUpToUserId(std::string_view text);

// The team ending of a token: "" for "<>" and unknown endings, else CT,
// TERRORIST or SPECTATOR (compared exactly).
std::string_view TeamOfToken(std::string_view token);

// The tail of the server console's token ("Console<0><><>").
inline constexpr std::string_view kConsoleTail = "<0><><>";

// The text from `start` up to the next double quote, and where that quote
// stands: Length() + 1 when there is none, the text then running to the
// buffer's end.
struct QuotedText {
  std::string_view text;
  Pos quote = 0;
};
QuotedText UpToQuote(const LogView& buf, Pos start);

// True when every character is a digit 0-9 (true for the empty text).
bool IsAllDigits(std::string_view text);

// Name, user id and team of a token given without quotes. An empty or
// all-blank token leaves the three outputs as they were. The user id is the
// user id field when it is all digits and shorter than 10 characters, else "".
void SplitPlayerToken(std::string_view token, std::string& name, std::string& userId, std::string& team);

// The name of a token given without quotes.
std::string PlayerNameOf(std::string_view token);

}  // namespace quillet
