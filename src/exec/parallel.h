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
  // run side by side while their bytes are still being written. With
  // `complete`, `seen` is the whole buffer, whose length is final: the last
  // part then visits its hits to the end, as Finish would, and lets go of
  // its bytes (other parts are advanced as without it).
  void Advance(std::size_t part, const LogView& seen, bool complete = false);
  // Visits what is left of every part, in order, over the whole buffer, and
  // ends the scan (a scan not begun is the whole buffer as one part).
  void Finish(const LogView& buf);
  // The whole scan of `buf`: its parts (a few for each of `threads` threads,
  // taken in turn) side by side, then Finish.
  void Run(const LogView& buf, std::size_t threads = ProcessorsToUse(), Pos minBytes = kMinRangeBytes);

  // A hit at p is read up to p + Reach() - 1 (into the next part's first
  // bytes, for the last hits of a part).
  virtual Pos Reach() const = 0;
  // The first position of part `part` that the scan may still read, in later
  // calls of Advance, in Finish or in what Finished does: a reader that keeps
  // nothing but what the scans find may let go of the part's bytes before it
  // (not of the part's first Reach() - 1 bytes, which the part before reads).
  // Asked by the part's own thread after its Advance. The whole part by default.
  virtual Pos KeepFrom(std::size_t part) const { return PartStart(part); }

 protected:
  // The hits of part `part` in `range`, in order; the scan may read from the
  // range's first position to Reach() - 1 bytes after its last one.
  virtual void Visit(std::size_t part, const LogView& view, HitRange range) = 0;
  Pos PartStart(std::size_t part) const { return starts_[part]; }
  // The part's first hit not visited yet.
  Pos NextToVisit(std::size_t part) const { return next_[part]; }
  // The last part, visited to the end of a buffer that a read said is whole:
  // no hit of it is left, and no later part reads its bytes.
  bool VisitedToTheEnd(std::size_t part) const { return part + 1 == starts_.size() && lastComplete_; }
  // Called by Begin, with the parts' count, and by Finish once every hit is visited.
  virtual void Started(std::size_t parts, Pos length) = 0;
  virtual void Finished(const LogView& buf) = 0;
  // The hits of part `part` in a buffer of `length` bytes.
  HitRange PartRange(std::size_t part, Pos length) const;
  // For a scan whose hits read up to `back` bytes before themselves: its
  // positions stand for the hits `back` bytes later (the buffer's first
  // position also for the hits before), so that a hit is still read from its
  // position on. The hits that a range of positions stands for, in a view of
  // `length` bytes.
  static HitRange HitsReadingBack(HitRange range, Pos back, Pos length) {
    return {range.from == 1 ? 1 : range.from + back, std::min(range.to + back, length + 1)};
  }

 private:
  std::vector<Pos> starts_;
  std::vector<Pos> next_;      // each part's first hit not visited yet
  bool lastComplete_ = false;  // the last part visited to the buffer's end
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
  // A hit found is only remembered: nothing before the next search is read again.
  Pos KeepFrom(std::size_t part) const override { return NextToVisit(part); }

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

// Lines of the log copied one after another, each with its line feed (the
// log's last line may have none), and where a phrase occurs in them.
struct CopiedLines {
  std::string text;
  std::vector<Pos> lastOfLine;   // each line's last position in `text`
  std::vector<KnownHits> known;  // the phrase's every occurrence in `text`
  // The copies as a scan sees them: searches for the phrase are look-ups.
  LogView View() const { return LogView(text, &known); }
};

// The lines that hold a phrase (ASCII letter case ignored), copied as the log
// is read: a scan whose every hit reads only its own line can then run over
// the copies, and the reader need not keep the log. A line runs from the byte
// after a line feed (or the first byte) to its own line feed. A line longer
// than `longestLine` bytes, or copies adding up to more than a quarter of the
// log, give the scan up.
class PhraseLinesScan : public PartScan {
 public:
  // Server log lines stay well below this.
  static constexpr Pos kLongestLine = Pos{8} << 10;

  explicit PhraseLinesScan(std::string_view phrase, Pos longestLine = kLongestLine)
      : needle_(phrase), longest_(std::max<Pos>(1, longestLine)) {}
  // After Finish: the lines in the order of the log, each once, in a few
  // stretches; nothing when the scan was given up.
  std::optional<std::vector<CopiedLines>> TakeLines();

  // A hit's line ends at most longestLine - 1 bytes after it. The first line
  // of a later part is copied at the end from the part's first bytes, which
  // therefore reach twice as far.
  Pos Reach() const override { return 2 * longest_; }
  // The next hit's line, and the line feed before it, lie at most
  // longestLine bytes before it; the last part with no hit left reads
  // nothing more.
  Pos KeepFrom(std::size_t part) const override {
    return VisitedToTheEnd(part) ? NextToVisit(part) : std::max(PartStart(part), NextToVisit(part) - longest_);
  }

 protected:
  void Visit(std::size_t part, const LogView& view, HitRange range) override;
  void Started(std::size_t parts, Pos length) override;
  void Finished(const LogView& buf) override;

 private:
  // A part's lines, but for the one that starts in an earlier part.
  struct Part {
    CopiedLines lines;
    Pos lastFirst = 0;               // the log positions of the last line copied: its first byte
    Pos lastEnd = 0;                 // and its last
    Pos lastAt = 0;                  // where it starts in `lines.text`
    std::vector<Pos> firstLineHits;  // the hits on the line that starts earlier
    Pos firstLineEnd = 0;            // and that line's last position
  };
  enum class Found { kLine, kStartsEarlier, kTooLong };
  // The line around the hit at `hit`, read from `floor` on: its first and
  // last positions. A line with no line feed between `floor` (not the
  // buffer's first byte) and the hit starts earlier; `first` is then `floor`.
  Found LineAround(const LogView& view, Pos hit, Pos floor, Pos& first, Pos& last) const;
  // Appends view[first..last] to `lines` and returns where it starts there,
  // unless the copies would grow too big: the scan is then given up, and 0
  // returned.
  Pos Copy(CopiedLines& lines, const LogView& view, Pos first, Pos last);

  NoCaseNeedle needle_;
  Pos longest_;
  std::size_t most_ = 0;  // the most bytes the copies may take together
  std::atomic<std::size_t> kept_{0};
  std::atomic<bool> givenUp_{false};
  std::vector<Part> parts_;
  std::vector<CopiedLines> lines_;
};

// Runs scan(view, range, lines) over each copied line on its own, `range`
// the line's positions in `view`, the stretches on `threads` side by side,
// and joins the lines found in order: what the scan finds in the log's lines
// that hold its hits, as long as each hit reads its own line only. Nothing
// when a walk of the scan left a line: the scan needs the whole log.
std::optional<std::vector<std::string>> ScanCopiedLines(const std::vector<CopiedLines>& stretches,
                                                        const RangeScan& scan, std::size_t threads = ProcessorsToUse());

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
