// A player named by an id (a Steam, Valve or Source id) instead of a name:
// the name the id was last seen with.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "text/player_list.h"

namespace quillet {

// True for "STEAM_X:Y:Z", "VALVE_X:Y:Z" and "[U:X:Z]", where X, Y and Z are
// runs of one or more digits (letter case as written).
bool IsPlayerId(std::string_view text);

// The name of the last player token "NAME<UID><ID><TEAM>" in `buffer` whose
// id is `id` exactly: a double quote, the name (no double quote or line feed
// in it), "<", digits (perhaps none), ">", "<", the id, ">", "<", a team
// without ">" or line feed, ">", a double quote. Nothing when there is none.
// The id is looked for from the buffer's end, a megabyte at a time.
std::optional<std::string_view> LastNameWithId(std::string_view buffer, std::string_view id);

// The player a typed id stands for: when `text` is an id, the name of its
// last token, provided that name is an item of `players`. The caller first
// looks for `text` as a name: a name in the list wins over an id of the same text.
std::optional<std::string> PlayerById(std::string_view buffer, const PlayerList& players, std::string_view text);

}  // namespace quillet
