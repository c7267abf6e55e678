// Work side by side on the processors: the file read's parts, and the scans
// whose hits stand alone (each hit's line depends on the bytes around it only),
// which are cut into ranges of hit positions and joined again in order.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "shell/text.h"

namespace quillet {

// Runs job(0) .. job(count - 1) side by side: job 0 on the calling thread, the
// others on threads of their own (on the calling thread too when the system
// has no thread to give). Returns when all are done; an exception thrown by a
// job is thrown again here, after every job has ended.
void RunSideBySide(std::size_t count, const std::function<void(std::size_t)>& job);

// The processors to use: one per core, 8 at most (the memory's bandwidth is
// shared), at least 1.
std::size_t ProcessorsToUse();

// Below this a log is scanned as one range: a thread costs more than it saves.
inline constexpr Pos kMinRangeBytes = Pos{8} << 20;

// The ranges a scan of `buf` is cut into: consecutive, together 1 .. Length(),
// at most `parts` of them and none shorter than `minBytes` (a small log is one
// range).
std::vector<HitRange> CutIntoRanges(const LogView& buf, std::size_t parts, Pos minBytes = kMinRangeBytes);

// Runs scan(view, range) for each range of the buffer side by side, each with
// its own view (a view remembers its walks), and joins the lines they return
// in range order: the same lines, in the same order, as one scan of the whole
// buffer.
std::vector<std::string> ScanSideBySide(
    const LogView& buf, const std::function<std::vector<std::string>(const LogView&, HitRange)>& scan,
    std::size_t parts = ProcessorsToUse(), Pos minBytes = kMinRangeBytes);

}  // namespace quillet
