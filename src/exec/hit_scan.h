// The one driver of the reports that visit the hits of a phrase: it runs a
// report whole (one pass, with its progress steps and cancel) or cut into
// parts on every processor, joined in order, and owns the steps' captions.
// A report says only how its next hit is found and what a hit adds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "exec/parallel.h"
#include "exec/progress.h"
#include "text/log_view.h"

namespace quillet {

using Lines = std::vector<std::string>;

struct HitScan {
  // The first hit at or after `from` that starts before `before`, or 0.
  std::function<Pos(const LogView& log, Pos from, Pos before)> next;
  // Adds what the hit at `hit` makes (a line, or nothing) to `lines`. It may
  // read the bytes around the hit, never a hit's result before it.
  std::function<void(const LogView& log, Pos hit, Lines& lines)> visit;
  // The caption of each step: this text and a position.
  std::string_view caption;
  // kNextSearch: every search is a step, its caption the position the next
  // search starts from (0 after the last), shown after the cancel test.
  // kHit: every hit is a step, its caption the hit, shown before the cancel
  // test; the search that finds nothing ends the scan.
  enum class Steps { kNextSearch, kHit } steps = Steps::kNextSearch;
};

// The step loop of every scan: the hits that start in `range`, found one
// after the other by next(log, from, before) (0: none left) and handed to
// visit(log, hit), one progress step each as `steps` says. The next search
// starts one after the hit, or, when visit returns a position, one after that
// position (a scan that follows something from the start again returns 0). A
// scan that carries state from hit to hit (a table, the last line of a kind)
// runs it over the whole log; one whose hits stand alone runs as a HitScan.
template <class Next, class Visit>
void ForEachHit(const LogView& log, HitRange range, Next&& next, Visit&& visit, std::string_view caption,
                HitScan::Steps steps, Progress& progress) {
  const auto visitHit = [&](Pos hit) -> Pos {
    if constexpr (std::is_same_v<decltype(visit(log, hit)), void>) {
      visit(log, hit);
      return hit;
    } else {
      return visit(log, hit);
    }
  };
  Pos p = range.from;
  if (steps == HitScan::Steps::kHit) {
    while (true) {
      progress.Yield();
      p = next(log, p, range.to);
      if (p == 0) return;
      const Pos hit = p;
      p = visitHit(hit);
      progress.Show(caption, hit);
      if (progress.Cancelled()) return;
      p += 1;
    }
  }
  while (p > 0) {
    progress.Yield();
    p = next(log, p, range.to);
    if (p > 0) p = visitHit(p) + 1;
    if (progress.Cancelled()) return;
    progress.Show(caption, p);
  }
}

// The step loop of a scan that finds its hits a batch at a time:
// batch(from, out, max) puts up to `max` next hits at or after `from` into
// `out`, in order, and returns how many (0: none left). Each hit is one step,
// a Yield, visit(hit) and its caption, with no cancel test; the search that
// finds none is a last Yield. The steps the hook would not see one by one are
// made in a run and told once.
template <class Batch, class Visit>
void ForEachHitInBatches(Pos from, Batch&& batch, Visit&& visit, std::string_view caption, Progress& progress) {
  constexpr std::size_t kBatch = 512;
  Pos hits[kBatch];
  for (;;) {
    const std::size_t n = batch(from, hits, kBatch);
    if (n == 0) {
      progress.Yield();
      return;
    }
    for (std::size_t k = 0; k < n;) {
      const auto quiet = static_cast<std::size_t>(progress.QuietSteps(static_cast<std::int64_t>(n - k)));
      if (quiet > 0) {
        for (const std::size_t end = k + quiet; k < end; ++k) visit(hits[k]);
        progress.Passed(static_cast<std::int64_t>(quiet), caption, hits[k - 1]);
      } else {
        progress.Yield();
        visit(hits[k]);
        progress.Show(caption, hits[k]);
        ++k;
      }
    }
    from = hits[n - 1] + 1;
  }
}

// A fixed number of steps, 1 .. `count`: Begin(count); each step a Yield, the
// caption `prefix` + step + `suffix`, step(k), then a cancel test that ends
// the run; End. Returns how many steps ran.
int RunSteps(int count, std::string_view prefix, std::string_view suffix, const std::function<void(int)>& step,
             Progress& progress);

// Scans run one after the other over one progress run: Begin(maximum), each
// stage in turn, a cancel test between two stages that ends the run, End.
void RunStages(double maximum, std::initializer_list<std::function<void()>> stages, Progress& progress);

// Steps that each bring a count nearer `maximum` (bytes read): Begin(maximum);
// before each step a Yield and a cancel test that ends the run; step() gives
// the count so far, shown as `prefix` + count, or nothing once there is no
// step left; End. False when the run was cancelled (also before the step that
// would have found nothing left).
bool RunCountingSteps(double maximum, std::string_view prefix, const std::function<std::optional<std::int64_t>()>& step,
                      Progress& progress);

// `count` steps that show nothing, step(0) .. step(count - 1), each after a
// Yield and with no cancel test (the lines a finished count makes).
template <class Step>
void ForEachQuietStep(std::size_t count, Step&& step, Progress& progress) {
  for (std::size_t i = 0; i < count; ++i) {
    progress.Yield();
    step(i);
  }
}

// A scan of every occurrence of `phrase` (ASCII letter case ignored).
HitScan PhraseHitScan(std::string_view phrase, std::function<void(const LogView&, Pos, Lines&)> visit,
                      std::string_view caption, HitScan::Steps steps = HitScan::Steps::kNextSearch);

// The hits that start in `range`, their lines added to `lines`, a step each
// and no set-up. Any cut of the log into ranges, scanned in order, gives the
// lines of the whole scan.
void ScanHits(const LogView& log, const HitScan& scan, HitRange range, Lines& lines, Progress& progress);

// The whole scan. With a hook that shows or cancels: one pass between the
// hook's Begin (maximum: the log's length) and End; a cancel keeps the lines
// found so far. With NoProgress(): in parts on every processor, joined in
// order.
Lines RunHitScan(const LogView& log, const HitScan& scan, Progress& progress = NoProgress());

// A search for the first hit that passes a test: it says how the next hit is
// found and whether a hit passes.
struct HitSearch {
  // The first hit at or after `from` that starts before `before`, or 0.
  std::function<Pos(const LogView& log, Pos from, Pos before)> next;
  // Does the hit at `hit` pass? It may read the bytes around the hit.
  std::function<bool(const LogView& log, Pos hit)> passes;
  // The caption of each step: this text and the hit (0 when none is left);
  // empty, the steps show nothing.
  std::string_view caption;
};

// The steps of a search over the hits that start in `range`, with no set-up:
// each step a Yield, a cancel test, the search for the next hit and its
// caption. Returns the first hit that passes, 0 when none does, -1 when
// cancelled.
Pos FindHit(const LogView& log, const HitSearch& search, HitRange range, Progress& progress);

// The whole search. With a hook that shows or cancels: one pass between the
// hook's Begin (maximum: the log's length) and End. With NoProgress(): in
// `parts` side by side, a part giving up once a part before it has found; the
// same hit as one pass.
Pos RunHitSearch(const LogView& log, const HitSearch& search, Progress& progress = NoProgress(),
                 std::size_t parts = ProcessorsToUse(), Pos minBytes = kMinRangeBytes);

}  // namespace quillet
