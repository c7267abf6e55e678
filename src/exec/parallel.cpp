/*
 * Runs work on several threads and merges the results in log order. RunSideBySide hands job
 * indexes from a shared counter to a set of threads, with the caller as one of them, and rethrows
 * a stored failure after all have joined. CutIntoRanges splits the log's 1-based positions into
 * contiguous ranges. PartScan drives a scan through Begin, Advance calls per part as bytes arrive,
 * and Finish, which visits whatever Advance left. PhraseScan gathers phrase positions and
 * PhraseLinesScan copies the lines around them into stretches, each giving up past a size bound.
 * ScanCopiedLines then runs a range scan over those copied lines.
 */
#include "exec/parallel.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <iterator>
#include <system_error>
#include <thread>
#include <utility>

namespace quillet {

void RunSideBySide(std::size_t count, const std::function<void(std::size_t)>& job, std::size_t threads) {
  // One slot per job, so threads record failures without a lock.
  std::vector<std::exception_ptr> failed(count);
  std::atomic<std::size_t> next{0};
  auto run = [&] {
    // The atomic post-increment hands each index to exactly one thread.
    for (std::size_t k = next++; k < count; k = next++) {
      try {
        job(k);
      } catch (...) {
        failed[k] = std::current_exception();
      }
    }
  };
  // With zero jobs no helper starts and run returns at once.
  if (threads == 0 || threads > count) threads = count;
  std::vector<std::thread> helpers;
  helpers.reserve(threads);
  // Starts at 1 because the calling thread is the last worker.
  for (std::size_t t = 1; t < threads; ++t) {
    try {
      helpers.emplace_back(run);
    } catch (const std::system_error&) {
      break;  // no thread to be had: the others take the jobs
    }
  }
  run();
  for (std::thread& t : helpers) t.join();
  // Rethrown only after every thread has joined. The lowest failing index wins and any other
  // failures are dropped.
  for (const std::exception_ptr& e : failed) {
    if (e) std::rethrow_exception(e);
  }
}

// hardware_concurrency may return 0; the clamp keeps the result between 1 and 8.
std::size_t ProcessorsToUse() { return std::clamp(std::thread::hardware_concurrency(), 1u, 8u); }

std::vector<HitRange> CutIntoRanges(const LogView& buf, std::size_t parts, Pos minBytes) {
  const Pos length = buf.Length();
  // Each range gets at least minBytes. Example: length 10000 with minBytes 4096 allows at most 2
  // ranges, and a log shorter than minBytes gets 1.
  const Pos most = std::max<Pos>(1, length / std::max<Pos>(1, minBytes));
  const Pos count = std::clamp<Pos>(static_cast<Pos>(parts), 1, most);
  std::vector<HitRange> ranges;
  ranges.reserve(static_cast<std::size_t>(count));
  for (Pos k = 0; k < count; ++k) {
    // Example: length 10 in 3 ranges gives {1,4}, {4,7} and {7,11}: contiguous, with ends
    // excluded, covering 1..10.
    ranges.push_back({1 + length * k / count, 1 + length * (k + 1) / count});
  }
  return ranges;
}

std::vector<std::string> ScanSideBySide(const LogView& buf, const RangeScan& scan, std::size_t parts, Pos minBytes) {
  // A few ranges for each thread, taken in turn: a thread the system slows
  // down takes fewer.
  const std::vector<HitRange> ranges = CutIntoRanges(buf, parts * kRangesPerThread, minBytes);
  // Each job writes only its own vector.
  std::vector<std::vector<std::string>> found(ranges.size());
  RunSideBySide(
      ranges.size(), [&](std::size_t k) { scan(buf.Anew(), ranges[k], found[k]); }, parts);
  // There is always at least one range, since the count is clamped to at least 1.
  std::vector<std::string> lines = std::move(found[0]);
  std::size_t total = 0;
  for (const auto& part : found) total += part.size();
  lines.reserve(total);
  for (std::size_t k = 1; k < found.size(); ++k) {
    std::move(found[k].begin(), found[k].end(), std::back_inserter(lines));
  }
  return lines;
}

void PartScan::Begin(std::vector<Pos> starts, Pos length) {
  // Empty starts become one part beginning at 1.
  if (starts.empty()) starts.push_back(1);
  starts_ = std::move(starts);
  // next_ holds each part's first position not yet visited.
  next_ = starts_;
  lastComplete_ = false;
  Started(starts_.size(), length);
}

HitRange PartScan::PartRange(std::size_t part, Pos length) const {
  // A part ends where the next one starts, and the last ends at length + 1. The max keeps a range
  // from running backwards.
  const Pos to = part + 1 < starts_.size() ? starts_[part + 1] : length + 1;
  return {starts_[part], std::max(starts_[part], to)};
}

void PartScan::Advance(std::size_t part, const LogView& seen, bool complete) {
  // Calls for a part that was not begun, or after Finish cleared the parts, are ignored.
  if (part >= next_.size()) return;
  HitRange range = PartRange(part, seen.Length());
  const bool last = part + 1 == starts_.size();
  if (last) range.to = seen.Length() + 1;  // the rest may still come
  // A hit at p reads up to p + Reach() - 1, which must be in (or past the
  // end of a buffer that has all come in).
  range.from = next_[part];
  // Example: with 1000 bytes seen and a reach of 10, to becomes 992, so a hit at 991 reads up to
  // byte 1000. Later hits wait for more bytes.
  if (!(complete && last)) range.to = std::min(range.to, seen.Length() - Reach() + 2);
  if (range.to > range.from) {
    Visit(part, seen, range);
    // next_ moves only past visited bytes, so the next Advance resumes here.
    next_[part] = range.to;
  }
  if (complete && last) lastComplete_ = true;
}

void PartScan::Finish(const LogView& buf) {
  if (starts_.empty()) Begin({1}, buf.Length());  // not begun (or already finished): one part
  for (std::size_t k = 0; k < starts_.size(); ++k) {
    HitRange range = PartRange(k, buf.Length());
    // Only what Advance left is visited; a part never advanced is visited whole.
    range.from = std::max(range.from, next_[k]);
    if (range.from < range.to) Visit(k, buf, range);
    next_[k] = range.to;
  }
  Finished(buf);
  // Clearing starts_ makes a later Finish without Begin run as a fresh single part.
  starts_.clear();
  next_.clear();
}

void PartScan::Run(const LogView& buf, std::size_t threads, Pos minBytes) { RunScans(buf, {this}, threads, minBytes); }

void RunScans(const LogView& buf, const std::vector<PartScan*>& scans, std::size_t threads, Pos minBytes) {
  std::vector<Pos> starts;
  // Every scan gets the same starts, so part k means the same bytes in all of them.
  for (const HitRange& r : CutIntoRanges(buf, threads * kRangesPerThread, minBytes)) starts.push_back(r.from);
  for (PartScan* scan : scans) scan->Begin(starts, buf.Length());
  RunSideBySide(
      starts.size(),
      [&](std::size_t k) {
        for (PartScan* scan : scans) scan->Advance(k, buf.Anew());
      },
      threads);
  // Finish then visits, on the calling thread, whatever the parallel Advance calls left.
  for (PartScan* scan : scans) scan->Finish(buf);
}

void PhraseScan::Started(std::size_t parts, Pos length) {
  // At most one hit for every 256 bytes of the log, and a million for a
  // small one: 8 bytes a hit.
  most_ = std::max<std::size_t>(std::size_t{1} << 20, static_cast<std::size_t>(std::max<Pos>(0, length)) / 256);
  kept_ = 0;
  givenUp_ = false;
  hits_.assign(parts, {});
  result_.reset();
}

void PhraseScan::Visit(std::size_t part, const LogView& view, HitRange range) {
  if (givenUp_ || needle_.size() == 0) return;
  std::vector<Pos>& hits = hits_[part];
  for (Pos p = view.FindNoCase(needle_, range.from, range.to); p != 0; p = view.FindNoCase(needle_, p + 1, range.to)) {
    // kept_ is shared by all parts. Once the total passes most_, this part drops its hits, and
    // other parts stop at their next Visit.
    if (kept_.fetch_add(1, std::memory_order_relaxed) >= most_) {
      givenUp_ = true;
      hits = {};
      return;
    }
    hits.push_back(p);
  }
}

void PhraseScan::Finished(const LogView&) {
  if (needle_.size() == 0 || givenUp_) {
    hits_.clear();
    return;
  }
  // Parts are ascending and each finds its hits in order, so the joined positions ascend.
  KnownHits known{std::string(needle_.folded()), {}};
  std::size_t total = 0;
  for (const auto& h : hits_) total += h.size();
  known.at.reserve(total);
  for (auto& h : hits_) {
    known.at.insert(known.at.end(), h.begin(), h.end());
    h = {};
  }
  result_ = std::move(known);
}

// The exchange empties result_, so a second call gets nullopt.
std::optional<KnownHits> PhraseScan::TakeHits() { return std::exchange(result_, std::nullopt); }

void PhraseLinesScan::Started(std::size_t parts, Pos length) {
  // Budget in copied bytes. Example: a 40,000,000-byte log allows 10,000,000 bytes plus 2^20.
  most_ = static_cast<std::size_t>(std::max<Pos>(0, length)) / 4 + (std::size_t{1} << 20);
  kept_ = 0;
  givenUp_ = false;
  parts_.assign(parts, {});
  lines_.clear();
}

PhraseLinesScan::Found PhraseLinesScan::LineAround(const LogView& view, Pos hit, Pos floor, Pos& first,
                                                   Pos& last) const {
  const char* text = view.text().data();
  // The line feed before the line is at most longest_ bytes before the hit.
  const Pos low = std::max(floor, hit - longest_);
  Found found = Found::kLine;
  // memrchr scans 1-based bytes low .. hit - 1. The feed's 1-based position is its offset + 1, so
  // the line starts at offset + 2.
  const void* feed = hit > low ? memrchr(text + (low - 1), '\n', static_cast<std::size_t>(hit - low)) : nullptr;
  if (feed != nullptr) {
    first = static_cast<const char*>(feed) - text + 2;
  } else if (low > floor) {
    // There is no feed within longest_ bytes, yet the part holds earlier bytes: the line is longer
    // than longest_.
    return Found::kTooLong;
  } else if (floor == 1) {
    first = 1;
  } else {
    // No line feed between the part's start and the hit.
    found = Found::kStartsEarlier;
    first = floor;
  }
  // The line's last byte can be at most longest_ - 1 after its first; the search for the feed
  // starts at the hit.
  const Pos bound = std::min(view.Length(), first + longest_ - 1);
  const void* end =
      bound >= hit ? std::memchr(text + (hit - 1), '\n', static_cast<std::size_t>(bound - hit + 1)) : nullptr;
  if (end != nullptr) {
    last = static_cast<const char*>(end) - text + 1;
  } else if (bound == view.Length()) {
    last = bound;  // the buffer's last line
  } else {
    return Found::kTooLong;
  }
  return found;
}

Pos PhraseLinesScan::Copy(CopiedLines& lines, const LogView& view, Pos first, Pos last) {
  const std::size_t bytes = static_cast<std::size_t>(last - first + 1);
  // The counter is shared, so one part crossing the budget stops all the others.
  if (kept_.fetch_add(bytes, std::memory_order_relaxed) + bytes > most_) givenUp_ = true;
  if (givenUp_) return 0;
  // known[0] of each stretch carries the folded needle; hits go in as positions in the stretch's
  // text.
  if (lines.known.empty()) lines.known.push_back({std::string(needle_.folded()), {}});
  // Example: a stretch holding 30 bytes copies a 20-byte line at 31, and lastOfLine gets 50.
  const Pos at = static_cast<Pos>(lines.text.size()) + 1;
  lines.text.append(view.Range(first, last));
  lines.lastOfLine.push_back(static_cast<Pos>(lines.text.size()));
  return at;
}

void PhraseLinesScan::Visit(std::size_t part, const LogView& view, HitRange range) {
  if (needle_.size() == 0) return;
  Part& own = parts_[part];
  for (Pos hit = view.FindNoCase(needle_, range.from, range.to); hit != 0 && !givenUp_;
       hit = view.FindNoCase(needle_, hit + 1, range.to)) {
    if (hit <= own.lastEnd) {
      // On the line copied last.
      own.lines.known[0].at.push_back(hit - own.lastFirst + own.lastAt);
      continue;
    }
    // This hit is on the part's first line, already deferred.
    if (hit <= own.firstLineEnd) {
      own.firstLineHits.push_back(hit);
      continue;
    }
    Pos first = 0, last = 0;
    switch (LineAround(view, hit, PartStart(part), first, last)) {
      case Found::kTooLong:
        givenUp_ = true;
        return;
      case Found::kStartsEarlier:
        // Its start is in an earlier part, which another thread may still be
        // writing: the line is copied at the end.
        own.firstLineHits.push_back(hit);
        own.firstLineEnd = last;
        break;
      case Found::kLine:
        own.lastAt = Copy(own.lines, view, first, last);
        // The budget ran out; Copy has set givenUp_.
        if (own.lastAt == 0) return;
        own.lastFirst = first;
        own.lastEnd = last;
        own.lines.known[0].at.push_back(hit - first + own.lastAt);
        break;
    }
  }
}

void PhraseLinesScan::Finished(const LogView& buf) {
  // The log positions of the last line copied so far, its first byte and its
  // last, and where it starts in the last stretch.
  Pos lastFirst = 0, lastEnd = 0, lastAt = 0;
  for (Part& own : parts_) {
    if (givenUp_) break;
    if (!own.firstLineHits.empty()) {
      Pos first = 0, last = 0;
      // With every part done, the line may be traced back from byte 1 across part boundaries.
      if (LineAround(buf, own.firstLineHits[0], 1, first, last) == Found::kTooLong) {
        givenUp_ = true;
        break;
      }
      // If the previous part's last copied line is this same line, its hits are appended to that
      // stretch instead.
      if (first > lastEnd) {
        // Not copied by an earlier part: a stretch of its own.
        lines_.emplace_back();
        lastAt = Copy(lines_.back(), buf, first, last);
        if (lastAt == 0) break;
        lastFirst = first;
        lastEnd = last;
      }
      // The line's hits in this part come after those in the part before.
      for (const Pos hit : own.firstLineHits) lines_.back().known[0].at.push_back(hit - lastFirst + lastAt);
    }
    // This part's stretch comes next, and its last line is the one a later part's deferred hits
    // may share.
    if (!own.lines.text.empty()) {
      lastFirst = own.lastFirst;
      lastEnd = own.lastEnd;
      lastAt = own.lastAt;
      lines_.push_back(std::move(own.lines));
    }
  }
  parts_.clear();
  // A give-up drops every stretch.
  if (givenUp_) lines_.clear();
}

std::optional<std::vector<CopiedLines>> PhraseLinesScan::TakeLines() {
  // The exchange empties lines_, so a second call gets an empty vector.
  if (givenUp_) return std::nullopt;
  return std::exchange(lines_, {});
}

std::optional<std::vector<std::string>> ScanCopiedLines(const std::vector<CopiedLines>& stretches,
                                                        const RangeScan& scan, std::size_t threads) {
  std::vector<std::vector<std::string>> found(stretches.size());
  std::atomic<bool> leftLine{false};
  RunSideBySide(
      stretches.size(),
      [&](std::size_t k) {
        LogView view = stretches[k].View();
        // Positions are 1-based within the stretch text, and each copied line is scanned as its
        // own range.
        Pos first = 1;
        for (const Pos last : stretches[k].lastOfLine) {
          // A walk that leaves the line would read other bytes in the log.
          view.Fence(first, last);
          scan(view, {first, last + 1}, found[k]);
          // Once any line's scan reads past its fence, every stretch stops and the whole result
          // becomes nullopt.
          if (view.LeftFence() || leftLine) {
            leftLine = true;
            return;
          }
          first = last + 1;
        }
      },
      threads);
  if (leftLine) return std::nullopt;
  std::vector<std::string> lines;
  std::size_t total = 0;
  for (const auto& part : found) total += part.size();
  lines.reserve(total);
  // Joined in stretch order, which is log order.
  for (auto& part : found) std::move(part.begin(), part.end(), std::back_inserter(lines));
  return lines;
}

std::vector<PartScan*> PhraseScans::Scans() {
  std::vector<PartScan*> scans;
  // The pointers point into scans_ and stay valid only while scans_ is not resized.
  for (PhraseScan& scan : scans_) scans.push_back(&scan);
  return scans;
}

void PhraseScans::TakeInto(std::vector<KnownHits>& places) {
  for (PhraseScan& scan : scans_) {
    // A scan that gave up or had an empty needle gives nothing, so places may gain fewer entries
    // than there are scans.
    if (std::optional<KnownHits> hits = scan.TakeHits()) places.push_back(std::move(*hits));
  }
}

}  // namespace quillet
