#include "cli/cli.h"

namespace quillet::cli {

int CmdSummary(const Args&, Io io) { return UsageError(io, "not built yet"); }
int CmdPreview(const Args&, Io io) { return UsageError(io, "not built yet"); }
int CmdSearch(const Args&, Io io) { return UsageError(io, "not built yet"); }

}  // namespace quillet::cli
