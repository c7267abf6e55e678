// The driver of the hit scans: the step loop and the parts side by side.
#include "exec/hit_scan.h"

#include <memory>
#include <utility>

#include "exec/parallel.h"

namespace quillet {

HitScan PhraseHitScan(std::string_view phrase, std::function<void(const LogView&, Pos, Lines&)> visit,
                      std::string_view caption, HitScan::Steps steps) {
  auto needle = std::make_shared<const NoCaseNeedle>(phrase);
  return {[needle](const LogView& log, Pos from, Pos before) { return log.FindNoCase(*needle, from, before); },
          std::move(visit), caption, steps};
}

void ScanHits(const LogView& log, const HitScan& scan, HitRange range, Lines& lines, Progress& progress) {
  ForEachHit(
      log, range, scan.next, [&](const LogView& view, Pos hit) { scan.visit(view, hit, lines); }, scan.caption,
      scan.steps, progress);
}

Lines RunHitScan(const LogView& log, const HitScan& scan, Progress& progress) {
  if (progress.Silent()) {
    return ScanSideBySide(log, [&](const LogView& view, HitRange range, Lines& lines) {
      ScanHits(view, scan, range, lines, NoProgress());
    });
  }
  progress.Begin(static_cast<double>(log.Length()));
  Lines lines;
  ScanHits(log, scan, log.Whole(), lines, progress);
  progress.End();
  return lines;
}

}  // namespace quillet
