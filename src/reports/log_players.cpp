// The player list of a log, found once per log.
#include "reports/log_players.h"

#include "reports/player_finder.h"

namespace quillet {

PlayerList& PlayersOf(Log& log, Progress& progress) {
  if (log.PlayersKnown()) return log.Players();
  PlayerList& players = log.SetPlayers({});
  FindPlayers(log.View(), players, progress);
  return players;
}

}  // namespace quillet
