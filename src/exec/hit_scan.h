// The one driver of the reports that visit the hits of a phrase: it runs a
// report whole (one pass, with its progress steps and cancel) or cut into
// parts on every processor, joined in order, and owns the steps' captions.
// A report says only how its next hit is found and what a hit adds.
#pragma once

#include <functional>
#include <string>
#include <string_view>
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
// visit(log, hit), one progress step each as `steps` says. A scan that carries
// state from hit to hit (a table, the last line of a kind) runs it over the
// whole log; one whose hits stand alone runs as a HitScan.
template <class Next, class Visit>
void ForEachHit(const LogView& log, HitRange range, Next&& next, Visit&& visit, std::string_view caption,
                HitScan::Steps steps, Progress& progress) {
  Pos p = range.from;
  if (steps == HitScan::Steps::kHit) {
    while (true) {
      progress.Yield();
      p = next(log, p, range.to);
      if (p == 0) return;
      visit(log, p);
      progress.Show(caption, p);
      if (progress.Cancelled()) return;
      p += 1;
    }
  }
  while (p > 0) {
    progress.Yield();
    p = next(log, p, range.to);
    if (p > 0) {
      visit(log, p);
      p += 1;
    }
    if (progress.Cancelled()) return;
    progress.Show(caption, p);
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
