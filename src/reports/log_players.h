// The player list of a log, found once per log.
#pragma once

#include "exec/progress.h"
#include "logio/log.h"
#include "text/player_list.h"

namespace quillet {

// The log's player list: the one it knows, else found with FindPlayers under
// `progress` and known from then on. The list is filled in place: a view that
// holds it sees the names come.
PlayerList& PlayersOf(Log& log, Progress& progress = NoProgress());

}  // namespace quillet
