// The server variables: every logged cvar setting as `name = value`.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "exec/hit_scan.h"
#include "text/log_view.h"

namespace quillet {

// One variable in its pieces (views into the log).
struct ServerVar {
  std::string_view name;
  std::string_view value;
};
// The variable as the list shows it: `name = value`.
std::string ServerVarText(const ServerVar& var);

// The "Server Vars" scan: one line per occurrence of `: Server cvar "` (letter
// case ignored, anywhere in the buffer), in log order, each `name = value`
// with the name up to the next double quote and the value from five
// characters after that quote up to the next one (a missing quote takes the
// text to the buffer's end). Caption "Scanning Vars." + the next search
// position after each step, the last one `Scanning Vars.0`. Each line is
// written by `write`.
HitScan ServerVarsScan(std::function<std::string(const ServerVar&)> write = ServerVarText);
// The scan run whole (RunHitScan); a cancel keeps the lines found so far.
Lines ScanServerVars(const LogView& buf, Progress& progress = NoProgress());
// The phrase the scan searches for (letter case ignored).
inline constexpr std::string_view kServerVarPhrase = ": Server cvar \"";

}  // namespace quillet
