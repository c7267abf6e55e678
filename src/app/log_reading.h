// Reading the picked log into the buffer under the progress dialog: a big log
// shows its progress and can be cancelled with "Cancelar".
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "exec/progress.h"
#include "logio/log_set.h"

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

// Reads the logs at `paths` into `out`. One path is read as above, exactly as
// one log always is. Several are read as one set (ReadLogSet): ordered by
// their headers, joined, each left out that fails the header check or cannot
// be read (`leftOut`); when their bytes come to `sizes.showFrom` or more, under
// `progress`, which may cancel between two files. Only a read to its end
// replaces `out`.
ReadOutcome ReadLogsShowingProgress(const std::vector<std::string>& paths, std::string& out,
                                    std::vector<LeftOutFile>& leftOut, Progress& progress, LogReadSizes sizes = {});

// The one message that names the files left out of a set, one a line with its
// reason; at most `shown` of them, then how many more.
std::string LeftOutMessage(const std::vector<LeftOutFile>& leftOut, std::size_t shown = 25);

}  // namespace quillet::app
