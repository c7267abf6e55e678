#include "cli/cli.h"

namespace quillet::cli {

int CmdScores(const Args&, Io io) { return UsageError(io, "not built yet"); }
int CmdCvars(const Args&, Io io) { return UsageError(io, "not built yet"); }
int CmdPlayerInfo(const Args&, Io io) { return UsageError(io, "not built yet"); }

}  // namespace quillet::cli
