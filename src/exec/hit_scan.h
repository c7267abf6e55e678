// The one driver of the reports that visit the hits of a phrase: it runs a
// report whole (one pass, with its progress steps and cancel) or cut into
// parts on every processor, joined in order, and owns the steps' captions.
// A report says only how its next hit is found and what a hit adds.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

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

}  // namespace quillet
