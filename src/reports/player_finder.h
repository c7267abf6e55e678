// The player finder: the names of the players who appear in the log.
#pragma once

#include <memory>
#include <string_view>

#include "text/player_list.h"
#include "exec/parallel.h"
#include "exec/progress.h"
#include "text/log_view.h"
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
};

}  // namespace quillet
