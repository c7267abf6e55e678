// The driver of the hit scans: the step loop and the parts side by side.
#include "exec/hit_scan.h"

#include <atomic>
#include <memory>
#include <utility>

#include "exec/parallel.h"

namespace quillet {

HitScan PhraseHitScan(std::string_view phrase, std::function<void(const LogView&, Pos, Lines&)> visit,
                      std::string_view caption, HitScan::Steps steps) {
  // The needle is built once and shared, so every copy of the std::function uses the same object
  // and keeps it alive.
  auto needle = std::make_shared<const NoCaseNeedle>(phrase);
  return {[needle](const LogView& log, Pos from, Pos before) { return log.FindNoCase(*needle, from, before); },
          std::move(visit), caption, steps};
}

void ScanHits(const LogView& log, const HitScan& scan, HitRange range, Lines& lines, Progress& progress) {
  // visit returns void here, so ForEachHit starts each next search one byte after the hit.
  ForEachHit(
      log, range, scan.next, [&](const LogView& view, Pos hit) { scan.visit(view, hit, lines); }, scan.caption,
      scan.steps, progress);
}

Lines RunHitScan(const LogView& log, const HitScan& scan, Progress& progress) {
  // A silent hook means nothing needs to see the steps in order, so the log is scanned in ranges
  // on several threads and the lines are joined in range order.
  if (progress.Silent()) {
    return ScanSideBySide(log, [&](const LogView& view, HitRange range, Lines& lines) {
      ScanHits(view, scan, range, lines, NoProgress());
    });
  }
  // The maximum is the log's length because every caption carries a log position.
  progress.Begin(static_cast<double>(log.Length()));
  Lines lines;
  ScanHits(log, scan, log.Whole(), lines, progress);
  progress.End();
  return lines;
}

int RunSteps(int count, std::string_view prefix, std::string_view suffix, const std::function<void(int)>& step,
             Progress& progress) {
  progress.Begin(count);
  int ran = 0;
  while (ran < count) {
    progress.Yield();
    // The caption names the step about to run (ran + 1). The cancel test comes after the step, so
    // a cancel never cuts a step short.
    progress.Show(prefix, ran + 1, suffix);
    step(++ran);
    if (progress.Cancelled()) break;
  }
  progress.End();
  return ran;
}

bool RunCountingSteps(double maximum, std::string_view prefix, const std::function<std::optional<std::int64_t>()>& step,
                      Progress& progress) {
  progress.Begin(maximum);
  bool cancelled = false;
  for (;;) {
    progress.Yield();
    // The cancel test comes before the step, so a cancelled run calls no further step and returns
    // false.
    if (progress.Cancelled()) {
      cancelled = true;
      break;
    }
    const std::optional<std::int64_t> count = step();
    if (!count) break;
    progress.Show(prefix, *count);
  }
  progress.End();
  return !cancelled;
}

void RunStages(double maximum, std::initializer_list<std::function<void()>> stages, Progress& progress) {
  progress.Begin(maximum);
  bool first = true;
  for (const std::function<void()>& stage : stages) {
    // The first stage always runs; a cancel can only stop the run between two stages.
    if (!first && progress.Cancelled()) break;
    first = false;
    stage();
  }
  progress.End();
}

Pos FindHit(const LogView& log, const HitSearch& search, HitRange range, Progress& progress) {
  // When a hit fails, the ++p of the loop makes the next search start one byte after it.
  for (Pos p = range.from;; ++p) {
    progress.Yield();
    // -1 keeps a cancel apart from 0, which means no hit is left.
    if (progress.Cancelled()) return -1;
    p = search.next(log, p, range.to);
    if (!search.caption.empty()) progress.Show(search.caption, p);
    if (p == 0 || search.passes(log, p)) return p;
  }
}

namespace {

// Stops a part's search once a part before it has found.
class StopAfterEarlierFind : public Progress {
 public:
  StopAfterEarlierFind(const std::atomic<std::size_t>& firstFound, std::size_t part)
      : firstFound_(firstFound), part_(part) {}
  // firstFound starts at ranges.size(), so no part is cancelled at first. Once part 2 finds a hit,
  // parts 3 and up stop, while parts 0 and 1 go on.
  bool Cancelled() override { return firstFound_.load(std::memory_order_relaxed) < part_; }

 private:
  const std::atomic<std::size_t>& firstFound_;
  std::size_t part_;
};

}  // namespace

Pos RunHitSearch(const LogView& log, const HitSearch& search, Progress& progress, std::size_t parts, Pos minBytes) {
  if (!progress.Silent()) {
    progress.Begin(static_cast<double>(log.Length()));
    const Pos found = FindHit(log, search, log.Whole(), progress);
    progress.End();
    return found;
  }
  const std::vector<HitRange> ranges = CutIntoRanges(log, parts * kRangesPerThread, minBytes);
  std::vector<Pos> found(ranges.size(), 0);
  std::atomic<std::size_t> firstFound{ranges.size()};
  RunSideBySide(
      ranges.size(),
      [&](std::size_t k) {
        StopAfterEarlierFind stop(firstFound, k);
        found[k] = FindHit(log.Anew(), search, ranges[k], stop);
        // Skipped for 0 (none) and -1 (cancelled by an earlier find).
        if (found[k] <= 0) return;
        std::size_t first = firstFound.load();
        // Lowers firstFound to k only while k is smaller. On failure the weak exchange reloads
        // first, so a lower index stored by another thread is kept.
        while (k < first && !firstFound.compare_exchange_weak(first, k)) {
        }
      },
      parts);
  // Ranges are taken in log order, so the earliest part with a hit wins, just as in a single pass.
  for (const Pos p : found) {
    if (p > 0) return p;
  }
  return 0;
}

}  // namespace quillet
