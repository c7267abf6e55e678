// The player finder: the names of the players who appear in the log.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "exec/parallel.h"
#include "exec/progress.h"
#include "logio/time_window.h"
#include "text/log_view.h"
#include "text/player_list.h"
#include "text/token.h"

namespace quillet {

// Visits every line start and adds to `players` the names of lines that begin
// with a player token. The caption is "Finding Players " + the line feed's
// position; the scan cannot be cancelled.
void FindPlayers(const LogView& buf, PlayerList& players, Progress& progress = NoProgress());

// The finder cut into parts (while the log is read, say): the same names in
// the same list as FindPlayers over the whole buffer, no progress.
class PlayerFinderScan : public PartScan {
 public:
  PlayerFinderScan();
  ~PlayerFinderScan() override;
  // After Finish: the list.
  PlayerList TakePlayers();
  // From the next Begin on, the finder also finds the order of the timed
  // lines it walks past (every line of the buffer): TimeOrder() after Finish.
  // It walks them anyway, and a second walk for the order alone would cost
  // a read of every line again.
  void CheckTimeOrder() { checkOrder_ = true; }
  TimedSpan TimeOrder() const { return order_; }
  Pos Reach() const override;
  Pos KeepFrom(std::size_t part) const override;

 protected:
  void Visit(std::size_t part, const LogView& view, HitRange range) override;
  void Started(std::size_t parts, Pos length) override;
  void Finished(const LogView& buf) override;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
  PlayerList players_;
  bool checkOrder_ = false;
  TimedSpan order_;
};

// The finder over a log that grows: fed the log's lines as they come, its
// list is at each point the one FindPlayers gives for the whole log so far,
// at most the last few lines behind (a line feed is looked at once the bytes
// its look reads are in). What it keeps does not grow with the log.
class GrowingLogFinder {
 public:
  GrowingLogFinder();
  ~GrowingLogFinder();
  // The log's next complete lines, each ended by its line feed.
  void Add(std::string_view lines);
  // The log starts anew: an empty list.
  void Restart();
  const PlayerList& players() const { return players_; }
  PlayerList& players() { return players_; }

 private:
  struct State;
  std::unique_ptr<State> state_;
  PlayerList players_;
  std::string waiting_;  // from the first line feed not yet looked at
  bool sawLineFeed_ = false;
};

}  // namespace quillet
