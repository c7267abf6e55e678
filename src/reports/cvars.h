// The server variables: every logged cvar setting as `name = value`.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/progress.h"
#include "shell/text.h"

namespace quillet {

// Runs the "Server Vars" scan without a window: progress set-up (maximum =
// buffer length), then one line per occurrence of `: Server cvar "` (letter
// case ignored, anywhere in the buffer), in log order, each `name = value`
// with the name up to the next double quote and the value from five
// characters after that quote up to the next one (a missing quote takes the
// text to the buffer's end). Caption "Scanning Vars." + position after each
// step, the last one `Scanning Vars.0`; a cancel keeps the lines found so far.
std::vector<std::string> ScanServerVars(const LogView& buf, Progress& progress = NoProgress());

// Adds the lines of the occurrences that start in `range` to `lines`, with the
// same steps and no set-up: the whole scan is the scan of buf.Whole() between
// Begin and End.
void ScanServerVarsIn(const LogView& buf, HitRange range, std::vector<std::string>& lines,
                      Progress& progress = NoProgress());
// One variable in its pieces (views into the log).
struct ServerVar {
  std::string_view name;
  std::string_view value;
};
// The variable as the list shows it: `name = value`.
std::string ServerVarText(const ServerVar& var);
// The same occurrences, each handed to `emit` in its pieces.
void ScanServerVarsIn(const LogView& buf, HitRange range, const std::function<void(const ServerVar&)>& emit,
                      Progress& progress = NoProgress());
// The phrase the scan searches for (letter case ignored).
inline constexpr std::string_view kServerVarPhrase = ": Server cvar \"";

}  // namespace quillet
