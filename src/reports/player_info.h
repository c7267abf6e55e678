// The dossier of one player: the player event scan and the captions of the
// player info window.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exec/progress.h"
#include "text/log_view.h"
#include "text/player_list.h"

namespace quillet {

// The damages of the player's hits, repeats included, as the efficiency takes
// them: their count and their sum, rounded to the nearest whole number (a half
// to the even one) after each addition; no sum once a value or the running sum
// passes the range of a counter (magnitude above 2^63 - 1).
struct DamageTally {
  std::int64_t count = 0;
  std::optional<std::int64_t> sum = 0;
  // A damage text more: leading blanks, an optional sign, digits and an
  // optional "." with digits; a text no number begins counts 0.
  void Add(std::string_view damage);
  bool operator==(const DamageTally&) const = default;
};

// What the scan collects about one player. The collections keep the order in
// which their items were found and hold each text once.
struct PlayerEvents {
  std::vector<std::string> names;            // the chosen name first, then every name reached through a rename
  std::vector<std::string> userIds;          // every user id text of the player's tokens
  DamageTally damages;                       // the damage of every hit, repeats included
  std::vector<std::string> weapons;          // the weapons of the player's kills and hits
  std::vector<std::string> victims;          // the names of the players the player killed
  std::string lastAddress;                   // the address of the last connect line, "" when none
  std::string lastAction = "Last Action: ";  // the last event met, as the window shows it
  std::int64_t kills = 0;
  std::int64_t deaths = 0;
  std::vector<std::string> addedPlayers;  // names this scan added to the player list, in order
};

// The phrase of a rename line, between the old token and the new name. A
// caller that found its places beforehand (while reading the log) hands them
// to the scan in the view: the names it can reach are then known at once.
inline constexpr std::string_view kRenamePhrase = "\" changed name to \"";

// Runs the player event scan for `name` without a window: progress set-up
// (maximum = buffer length), then every double quote followed by the tracked
// name (letter case ignored) is read as the player's token or as the new name
// of a rename line; renames are followed both ways, a rename line's new name
// sends the scan back to the buffer's start under the old name at most once
// per line, so the scan always ends. Names reached through renames are added
// to `players` (once). Caption "Analizing Info." + position after each step;
// a cancel keeps what was collected. Ends with the progress end.
PlayerEvents ScanPlayerEvents(const LogView& buf, PlayerList& players, std::string_view name,
                              Progress& progress = NoProgress());

// The player info window as the scan leaves it.
struct PlayerInfoCaptions {
  std::string names;                 // "Name: " or "Names: " and every name, quoted
  std::string ids;                   // "ID:" or "IDs:" and every user id
  std::string address;               // "IP: " and the last address
  std::string frags;                 // "Frags: kills/deaths"
  std::string efficiency;            // "Efficiency: N %"
  std::string lastAction;            // "Last Action: ..."
  std::string weapons;               // every weapon, quoted
  std::vector<std::string> victims;  // every victim, once
  // The six captions above the weapons, top to bottom.
  std::array<std::string, 6> InOrder() const { return {names, ids, address, frags, efficiency, lastAction}; }
};

// Writes the scan's results into the window's captions: "Name: "/"Names: "
// with ` " name " , ` per name, "ID:"/"IDs:" with ` <id>` per user id,
// "IP: " + address or "IP: Not Found !", "Frags: kills/deaths", "Efficiency: N %"
// (the damages summed with the sum rounded to the nearest whole number, a half
// to the even one, after each addition, then the floor of sum / count) or
// "Efficiency:" without hits or when a damage value or the running sum passes
// the range of a counter (magnitude above 2^63 - 1), and the last action.
PlayerInfoCaptions MakePlayerInfoCaptions(const PlayerEvents& events);
// The efficiency figure of those captions; none without hits or past a counter's range.
std::optional<std::int64_t> EfficiencyOf(const PlayerEvents& events);

// The numeric value of a damage text: leading blanks skipped, an optional
// sign, digits and an optional "." with digits; 0 when no number begins it.
double LeadingNumber(std::string_view text);

}  // namespace quillet
