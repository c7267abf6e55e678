// Reading the picked log into the buffer under the progress dialog: a big log
// shows its progress and can be cancelled with "Cancelar".
#pragma once

#include <cstddef>
#include <string>

#include "exec/progress.h"

namespace quillet::app {

enum class ReadOutcome { Loaded, Cancelled, Failed };

struct LogReadSizes {
  long long showFrom = 64LL << 20;                 // smaller logs are read at once, without the dialog
  std::size_t chunkBytes = std::size_t{32} << 20;  // read between two looks at the dialog
};

// Reads the regular file at `path` whole into `out`. Logs of `sizes.showFrom`
// bytes or more are read a chunk at a time under `progress` ("Reading log "
// and the bytes read so far). Only a log read to its end replaces `out`: a
// cancel or an error leaves it as it was. The file is opened for reading only.
ReadOutcome ReadLogShowingProgress(const std::string& path, std::string& out, Progress& progress,
                                   LogReadSizes sizes = {});

}  // namespace quillet::app
