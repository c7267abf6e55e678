/*
 * Spreads work over threads and joins it in order. RunSideBySide runs numbered jobs with job 0 on
 * the caller, CutIntoRanges splits a buffer's positions into consecutive ranges, and
 * ScanSideBySide runs a scan per range through RunSideBySide and concatenates the lines in range
 * order.
 */
#include "shell/parallel.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <system_error>
#include <thread>

namespace quillet {

void RunSideBySide(std::size_t count, const std::function<void(std::size_t)>& job) {
  // One slot per job, written only by that job's thread, so no lock is needed.
  std::vector<std::exception_ptr> failed(count);
  auto run = [&](std::size_t k) {
    try {
      job(k);
    } catch (...) {
      failed[k] = std::current_exception();
    }
  };
  std::vector<std::thread> helpers;
  helpers.reserve(count);
  for (std::size_t k = 1; k < count; ++k) {
    try {
      helpers.emplace_back(run, k);
    } catch (const std::system_error&) {
      // A failed thread start costs no job: it runs here at once, before the later helpers start.
      run(k);  // no thread to be had: this one does the job itself
    }
  }
  if (count > 0) run(0);
  for (std::thread& t : helpers) t.join();
  // After every join, the failure of the lowest-numbered job is the one thrown.
  for (const std::exception_ptr& e : failed) {
    if (e) std::rethrow_exception(e);
  }
}

std::size_t ProcessorsToUse() { return std::clamp(std::thread::hardware_concurrency(), 1u, 8u); }

std::vector<HitRange> CutIntoRanges(const LogView& buf, std::size_t parts, Pos minBytes) {
  const Pos length = buf.Length();
  // With a 20 MiB log and 8 MiB minimum, most = 2, so eight parts become two ranges; any log under
  // minBytes gives most = 1, one range.
  const Pos most = std::max<Pos>(1, length / std::max<Pos>(1, minBytes));
  const Pos count = std::clamp<Pos>(static_cast<Pos>(parts), 1, most);
  std::vector<HitRange> ranges;
  ranges.reserve(static_cast<std::size_t>(count));
  for (Pos k = 0; k < count; ++k) {
    // Positions are 1-based and each range ends where the next starts: length 100, count 1 gives
    // {1, 101}.
    ranges.push_back({1 + length * k / count, 1 + length * (k + 1) / count});
  }
  return ranges;
}

std::vector<std::string> ScanSideBySide(
    const LogView& buf, const std::function<std::vector<std::string>(const LogView&, HitRange)>& scan,
    std::size_t parts, Pos minBytes) {
  const std::vector<HitRange> ranges = CutIntoRanges(buf, parts, minBytes);
  std::vector<std::vector<std::string>> found(ranges.size());
  RunSideBySide(ranges.size(), [&](std::size_t k) { found[k] = scan(LogView(buf.text()), ranges[k]); });
  // count is at least 1, so found always has a first entry to move from.
  std::vector<std::string> lines = std::move(found[0]);
  std::size_t total = 0;
  for (const auto& part : found) total += part.size();
  lines.reserve(total);
  for (std::size_t k = 1; k < found.size(); ++k) {
    std::move(found[k].begin(), found[k].end(), std::back_inserter(lines));
  }
  return lines;
}

}  // namespace quillet
