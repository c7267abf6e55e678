#include "cli/cli.h"

namespace quillet::cli {

int CmdChat(const Args&, Io io) { return UsageError(io, "not built yet"); }
int CmdAmxChat(const Args&, Io io) { return UsageError(io, "not built yet"); }
int CmdDetail(const Args&, Io io) { return UsageError(io, "not built yet"); }

}  // namespace quillet::cli
