// How the player event scan searches for the tracked name: the choices the
// tests and fuzz targets vary to take every road on small logs. Not part of
// the report's interface.
#pragma once

#include <cstddef>
#include <string_view>

#include "exec/progress.h"
#include "reports/name_blocks.h"
#include "reports/player_info.h"

namespace quillet {

enum class NameMarks { kNever, kWhenGoingBack, kAtOnce };

// How the scan searches for the tracked name. Every choice gives the same
// results; the defaults suit any log, and tests change them to take every
// road on small logs.
struct NameSearchTuning {
  // Each name's hits are remembered with the stretch of the buffer they
  // cover, so a search over a stretch already searched is a look-up.
  bool remember = true;
  // The most hits remembered in all; 0: a million, or one per 1024 bytes of
  // a larger buffer. Past it nothing is remembered any more.
  std::size_t maxRemembered = 0;
  // When the blocks of every name a rename line can hand on are marked.
  NameMarks marks = NameMarks::kWhenGoingBack;
  Pos blockBytes = QuotedNameBlocks::kBlockBytes;
  // A run of hits the scan met before, from the same start under the same
  // name, is applied at once when the progress hook would not see its steps.
  bool replayRuns = true;
};

// ScanPlayerEvents with the name searched for as `tuning` says.
PlayerEvents ScanPlayerEvents(const LogView& buf, PlayerList& players, std::string_view name, Progress& progress,
                              const NameSearchTuning& tuning);

}  // namespace quillet
