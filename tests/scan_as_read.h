// A scan cut into parts, run the way the file read runs it: shared by the
// tests and the fuzz targets.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "exec/parallel.h"
#include "reports/player_finder.h"
#include "text/log_view.h"

namespace quillet::test {

// Runs `scan` as a read of `text` in parts would: the first `size` bytes (the
// size the file had) come in part by part, in steps, the parts taking turns;
// then the rest (what the file grew by) comes, and the scan is finished over
// the whole text. pick(n), a number below n, chooses the part and the step,
// and after a step whether the bytes the scan lets go of (before its
// KeepFrom, behind the part's first Reach() - 1 bytes) are given up, as a read
// that keeps nothing does. Bytes not yet in, and bytes given up, hold player
// lines and chat of their own (or `ghost`, over and over), so a scan that
// reads them gives another result.
inline const std::string kGhostLine = "\nL 10/18/2007 - 16:41:02: \"Ghost<9><STEAM_0:1:1><CT>\" say \"boo\"";
template <class Pick>
void ScanAsRead(PartScan& scan, const std::string& text, std::size_t size, const std::vector<Pos>& starts, Pick&& pick,
                const std::string& ghost = kGhostLine) {
  std::string bytes;
  while (bytes.size() < text.size()) bytes += ghost;
  bytes.resize(text.size());
  scan.Begin(starts, static_cast<Pos>(size));
  std::vector<std::size_t> in, end, gone;
  for (std::size_t k = 0; k < starts.size(); ++k) {
    in.push_back(static_cast<std::size_t>(starts[k] - 1));
    end.push_back(k + 1 < starts.size() ? static_cast<std::size_t>(starts[k + 1] - 1) : size);
    gone.push_back(in.back() + static_cast<std::size_t>(scan.Reach() - 1));
  }
  constexpr std::size_t kLongest[] = {1, 7, 64, 4096};
  for (;;) {
    std::vector<std::size_t> open;
    for (std::size_t k = 0; k < in.size(); ++k) {
      if (in[k] < end[k]) open.push_back(k);
    }
    if (open.empty()) break;
    const std::size_t k = open[pick(open.size())];
    const std::size_t to = std::min(end[k], in[k] + 1 + pick(kLongest[pick(4)]));
    std::copy(text.begin() + static_cast<std::ptrdiff_t>(in[k]), text.begin() + static_cast<std::ptrdiff_t>(to),
              bytes.begin() + static_cast<std::ptrdiff_t>(in[k]));
    in[k] = to;
    scan.Advance(k, LogView(std::string_view(bytes).substr(0, to)));
    // The last part's bytes all in, of a text that did not grow: now and
    // then the read says that the buffer is whole.
    if (k + 1 == starts.size() && to == text.size() && size == text.size() && pick(2) == 0) {
      scan.Advance(k, LogView(std::string_view(bytes).substr(0, to)), true);
    }
    if (pick(2) == 0) {
      const std::size_t keep = std::min(to, static_cast<std::size_t>(scan.KeepFrom(k) - 1));
      for (; gone[k] < keep; ++gone[k]) bytes[gone[k]] = ghost[gone[k] % ghost.size()];
    }
  }
  std::copy(text.begin() + static_cast<std::ptrdiff_t>(size), text.end(),
            bytes.begin() + static_cast<std::ptrdiff_t>(size));
  scan.Finish(LogView(bytes));
}

// The player finder cut into parts of at least a byte, a few for each of
// `threads` threads, side by side.
inline PlayerList PlayersInParts(const LogView& buf, std::size_t threads) {
  PlayerFinderScan scan;
  scan.Run(buf, threads, 1);
  return scan.TakePlayers();
}

}  // namespace quillet::test
