// Shared by the fuzz targets: the input bound and the check that stops the run.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exec/hit_scan.h"
#include "exec/parallel.h"
#include "exec/progress.h"
#include "reports/player_finder.h"
#include "scan_as_read.h"
#include "text/log_view.h"
#include "text/player_list.h"

namespace quillet::fuzz {

// The largest buffer a target scans. Every scan is linear in the buffer, so
// this keeps each run fast enough for the fuzzer while leaving room for long
// lines, long names and long stretches without quotes.
constexpr std::size_t kMaxInput = 1 << 16;

// An invariant of the code under test; a failure is a finding like a crash.
#define QUILLET_FUZZ_CHECK(cond)                                                    \
  do {                                                                              \
    if (!(cond)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
      std::abort();                                                                 \
    }                                                                               \
  } while (0)

// A character that matters to the scans, or any byte: the walks look for
// quotes, "<", ">" and line feeds, and a fuzzer that picked among all 256 bytes
// would hit them rarely.
inline char PickChar(FuzzedDataProvider& fdp) {
  static constexpr char kSpecial[] = {'"', '<', '>', '\n', '\r', ' ', '\0', 's'};
  const std::uint8_t k = fdp.ConsumeIntegral<std::uint8_t>();
  if (k < 2 * sizeof(kSpecial)) return kSpecial[k % sizeof(kSpecial)];
  return static_cast<char>(fdp.ConsumeIntegral<std::uint8_t>());
}

// A progress hook that checks the order of the protocol's calls and presses
// "Cancelar" after the number of captions the fuzzer chose (never when < 0).
class CheckingProgress : public Progress {
 public:
  explicit CheckingProgress(long cancelAfterShows = -1) : cancelAfter_(cancelAfterShows) {}
  void Begin(double maximum) override {
    QUILLET_FUZZ_CHECK(begins == 0 && maximum >= 0);
    ++begins;
  }
  void OnYield() override { QUILLET_FUZZ_CHECK(ends == 0); }
  void OnShow(std::string_view, std::int64_t, std::string_view) override {
    QUILLET_FUZZ_CHECK(ends == 0);
    ++shows;
    if (cancelAfter_ >= 0 && shows >= cancelAfter_) cancelled = true;
  }
  bool Cancelled() override { return cancelled; }
  void End() override {
    QUILLET_FUZZ_CHECK(ends == 0);
    ++ends;
  }
  int begins = 0, ends = 0;
  long shows = 0;
  bool cancelled = false;

 private:
  long cancelAfter_;
};

// A cancel point chosen by the fuzzer: mostly none, else after a few captions.
inline long PickCancel(FuzzedDataProvider& fdp) {
  return fdp.ConsumeBool() ? -1 : fdp.ConsumeIntegralInRange<long>(0, 64);
}

// A player list the way the program builds it (the player finder over the
// buffer) with a few names the fuzzer adds, so that names that the finder
// would not take (blank, holding quotes or "<") meet the scans too.
inline void PickPlayers(FuzzedDataProvider& fdp, const LogView& buf, PlayerList& players, bool runFinder) {
  if (runFinder) FindPlayers(buf, players);
  const int extra = fdp.ConsumeIntegralInRange(0, 4);
  for (int i = 0; i < extra; ++i) players.Add(fdp.ConsumeRandomLengthString(24));
}

// How many ranges a side-by-side scan of `text` is cut into: 2 to 6, taken
// from the input's size so that the corpora keep their layout.
inline std::size_t PickParts(std::string_view text) { return 2 + text.size() % 5; }

// Runs `scan` over `text` as the file read would, in the ranges PickParts
// gives, the steps and the parts' turns chosen by `fdp`, and now and then a
// file that grew by a few bytes after its size was taken.
inline void ScanAsRead(FuzzedDataProvider& fdp, PartScan& scan, const std::string& text) {
  std::vector<Pos> starts;
  for (const HitRange r : CutIntoRanges(LogView(text), PickParts(text), 1)) starts.push_back(r.from);
  const std::size_t grew = fdp.ConsumeIntegralInRange<std::size_t>(0, std::min<std::size_t>(text.size(), 100));
  const std::size_t size = text.size() - grew;
  while (starts.size() > 1 && static_cast<std::size_t>(starts.back()) > size + 1) starts.pop_back();
  test::ScanAsRead(scan, text, size, starts,
                   [&](std::size_t n) { return fdp.ConsumeIntegralInRange<std::size_t>(0, n - 1); });
}

// The lines `scan` finds over copies of the lines of `text` that hold
// `phrase`, copied as the file read would copy them (the steps chosen by
// `fdp`), each line scanned on its own; nothing when the copies were given up
// or a line's scan needed the lines around it. The longest line allowed
// varies with the input, so that short ones give the copies up.
inline std::optional<std::vector<std::string>> ScanOfCopiedLines(FuzzedDataProvider& fdp, std::string_view phrase,
                                                                 const std::string& text, const RangeScan& scan) {
  PhraseLinesScan copies(phrase, Pos{16} << (text.size() % 4 * 3));
  ScanAsRead(fdp, copies, text);
  const std::optional<std::vector<CopiedLines>> stretches = copies.TakeLines();
  if (!stretches) return std::nullopt;
  return ScanCopiedLines(*stretches, scan, 1 + text.size() % 2);
}

// A hit scan against `lines`, its scan of the whole of `text`: cut into
// ranges read side by side, the same lines; over copies of the lines that
// hold `phrase` (the read's steps chosen by the input), the same lines, unless
// a line's scan needed the lines around it.
inline void CheckHitScan(const std::uint8_t* data, std::size_t size, std::string_view phrase, const std::string& text,
                         const HitScan& scan, const std::vector<std::string>& lines) {
  const RangeScan inRanges = [&](const LogView& v, HitRange r, std::vector<std::string>& found) {
    ScanHits(v, scan, r, found, NoProgress());
  };
  QUILLET_FUZZ_CHECK(ScanSideBySide(LogView(text), inRanges, PickParts(text), 1) == lines);
  FuzzedDataProvider steps(data, size);
  const std::optional<std::vector<std::string>> copied = ScanOfCopiedLines(steps, phrase, text, inRanges);
  if (copied) QUILLET_FUZZ_CHECK(*copied == lines);
}

}  // namespace quillet::fuzz
