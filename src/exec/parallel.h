// Work side by side on the processors: the file read's parts, and the scans
// whose hits stand alone (each hit's line depends on the bytes around it only),
// which are cut into ranges of hit positions and joined again in order.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "text/log_view.h"

namespace quillet {

// Runs job(0) .. job(count - 1) side by side on `threads` threads, the
// calling one included (0: a thread for each job). Each thread takes the next
// job not yet taken, in order, so a thread that the system slows down takes
// fewer. When the system has no thread to give, the calling thread does the
// jobs. Returns when all are done; an exception thrown by a job is thrown
// again here, after every job has ended.
void RunSideBySide(std::size_t count, const std::function<void(std::size_t)>& job, std::size_t threads = 0);

// The processors to use: one per core, 8 at most (the memory's bandwidth is
// shared), at least 1.
std::size_t ProcessorsToUse();

// Below this a log is scanned as one range: a thread costs more than it saves.
inline constexpr Pos kMinRangeBytes = Pos{8} << 20;
// The ranges cut for each thread of a scan side by side.
inline constexpr std::size_t kRangesPerThread = 4;

// The ranges a scan of `buf` is cut into: consecutive, together 1 .. Length(),
// at most `parts` of them and none shorter than `minBytes` (a small log is one
// range).
std::vector<HitRange> CutIntoRanges(const LogView& buf, std::size_t parts, Pos minBytes = kMinRangeBytes);

// A scan of the hits in a range that adds the lines it finds to `lines`.
using RangeScan = std::function<void(const LogView& view, HitRange range, std::vector<std::string>& lines)>;

// Runs scan(view, range, lines) for each range of the buffer on `parts`
// threads side by side, each range with its own view (a view remembers its
// walks), and joins the lines they find in range order: the same lines, in
// the same order, as one scan of the whole buffer.
std::vector<std::string> ScanSideBySide(const LogView& buf, const RangeScan& scan,
                                        std::size_t parts = ProcessorsToUse(), Pos minBytes = kMinRangeBytes);

// A scan cut into parts whose hits are visited as the bytes they need come
// in: the parts of a file being read, each on its own thread, while their
// bytes are still in the processor's cache. Part k holds the hits from its
// start to the next part's start; the last part runs to the end of the buffer,
// whatever length the buffer turns out to have.
class PartScan {
 public:
  virtual ~PartScan() = default;
  // Starts afresh with parts that start at `starts` (ascending, the first 1);
  // `length` is the buffer's expected length.
  void Begin(std::vector<Pos> starts, Pos length);
  std::size_t Parts() const { return next_.size(); }
  // Visits the hits of part `part` not visited yet whose bytes all lie in
  // `seen`, a view of the buffer's first bytes (what has been read of it). It
  // reads nothing before the part's start, so that calls for other parts can
  // run side by side while their bytes are still being written.
  void Advance(std::size_t part, const LogView& seen);
  // Visits what is left of every part, in order, over the whole buffer, and
  // ends the scan (a scan not begun is the whole buffer as one part).
  void Finish(const LogView& buf);
  // The whole scan of `buf`: its parts (a few for each of `threads` threads,
  // taken in turn) side by side, then Finish.
  void Run(const LogView& buf, std::size_t threads = ProcessorsToUse(), Pos minBytes = kMinRangeBytes);

  // A hit at p is read up to p + Reach() - 1 (into the next part's first
  // bytes, for the last hits of a part).
  virtual Pos Reach() const = 0;

 protected:
  // The hits of part `part` in `range`, in order; the scan may read from the
  // range's first position to Reach() - 1 bytes after its last one.
  virtual void Visit(std::size_t part, const LogView& view, HitRange range) = 0;
  // Called by Begin, with the parts' count, and by Finish once every hit is visited.
  virtual void Started(std::size_t parts, Pos length) = 0;
  virtual void Finished(const LogView& buf) = 0;
  // The hits of part `part` in a buffer of `length` bytes.
  HitRange PartRange(std::size_t part, Pos length) const;

 private:
  std::vector<Pos> starts_;
  std::vector<Pos> next_;  // each part's first hit not visited yet
};

// Whole scans of `buf` side by side in one pass: each part's bytes are read
// once for all of them, while they are in the processor's cache (a few parts
// for each of `threads` threads, taken in turn); then each scan's Finish.
void RunScans(const LogView& buf, const std::vector<PartScan*>& scans, std::size_t threads = ProcessorsToUse(),
              Pos minBytes = kMinRangeBytes);

// Every occurrence of a phrase (ASCII letter case ignored), gathered part by
// part. A phrase that turns out to be too common for a list of modest size
// is given up: the searches then read the buffer as they would without it.
class PhraseScan : public PartScan {
 public:
  explicit PhraseScan(std::string_view phrase) : needle_(phrase) {}
  // After Finish: the list, unless the phrase was given up.
  std::optional<KnownHits> TakeHits();

  Pos Reach() const override { return std::max<Pos>(1, static_cast<Pos>(needle_.size())); }

 protected:
  void Visit(std::size_t part, const LogView& view, HitRange range) override;
  void Started(std::size_t parts, Pos length) override;
  void Finished(const LogView& buf) override;

 private:
  NoCaseNeedle needle_;
  std::size_t most_ = 0;  // the most hits the parts may keep together
  std::atomic<std::size_t> kept_{0};
  std::atomic<bool> givenUp_{false};
  std::vector<std::vector<Pos>> hits_;
  std::optional<KnownHits> result_;
};

// The places of several phrases, each found by a PhraseScan of its own, all
// in one pass over the log.
class PhraseScans {
 public:
  void Add(std::string_view phrase) { scans_.emplace_back(phrase); }
  std::size_t size() const { return scans_.size(); }
  // The scans, to be advanced while the log is read or run over a buffer.
  std::vector<PartScan*> Scans();
  // After every scan's Finish: the list of each phrase not given up, added
  // to `places`.
  void TakeInto(std::vector<KnownHits>& places);

 private:
  std::deque<PhraseScan> scans_;  // a deque: a scan never moves once handed out
};

}  // namespace quillet
