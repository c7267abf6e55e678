#include "logio/file_io.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include "exec/parallel.h"

namespace quillet {

namespace {

std::string Reason(int err) { return std::strerror(err); }

bool WriteAll(int fd, const char* data, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, data, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

std::string FolderOf(const std::string& path) {
  const std::size_t sep = path.find_last_of('/');
  if (sep == std::string::npos) return ".";
  if (sep == 0) return "/";
  return path.substr(0, sep);
}

}  // namespace

std::string_view FileNameOf(std::string_view path) {
  const std::size_t sep = path.find_last_of("/\\");
  return sep == std::string_view::npos ? path : path.substr(sep + 1);
}

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

long long FileSizeOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<long long>(st.st_size);
}

namespace {

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23  // Linux 5.14; older kernels refuse it and the pages come one fault at a time
#endif

constexpr std::size_t kTailRoom = 65536;  // room for the read that meets the end of file

// Reads the file's bytes from `fileAt` on into dst[from, to) (by default the
// file's bytes [from, to)). Returns the bytes read, fewer when the file ends
// early (it was cut meanwhile), or -errno.
long long ReadSpan(int fd, char* dst, std::size_t from, std::size_t to, std::size_t fileAt) {
  std::size_t at = from;
  while (at < to) {
    const ssize_t r = ::pread(fd, dst + at, to - at, static_cast<off_t>(fileAt + (at - from)));
    if (r < 0) {
      if (errno == EINTR) continue;
      return -static_cast<long long>(errno);
    }
    if (r == 0) break;
    at += static_cast<std::size_t>(r);
  }
  return static_cast<long long>(at - from);
}
long long ReadSpan(int fd, char* dst, std::size_t from, std::size_t to) { return ReadSpan(fd, dst, from, to, from); }

constexpr std::size_t kPage = 4096;
std::size_t PageUp(std::size_t n) { return (n + kPage - 1) / kPage * kPage; }

// The whole pages inside [from, to): their first and end addresses (equal
// when there is none).
std::pair<std::uintptr_t, std::uintptr_t> PagesWithin(const char* from, const char* to) {
  const auto first = PageUp(reinterpret_cast<std::uintptr_t>(from));
  const auto last = reinterpret_cast<std::uintptr_t>(to) / kPage * kPage;
  return {first, std::max(first, last)};
}

// Asks the kernel for the pages under dst[from, to) in one go: a fresh page
// taken one fault at a time costs more than the copy into it.
void Prefault(char* dst, std::size_t from, std::size_t to) {
  const auto [first, last] = PagesWithin(dst + from, dst + to);
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
}

#ifndef MREMAP_DONTUNMAP
#define MREMAP_DONTUNMAP 4  // Linux 5.7
#endif

// The fewest bytes of pages worth a move, and the most moves into a part of
// several files.
constexpr std::size_t kSmallestMove = std::size_t{64} << 10;
constexpr int kMostMoves = 4;

// When nothing but what the scans find is kept: dst is our own page-aligned
// mapping, and a part's chunk of a few steps takes over the pages of an
// earlier chunk of the part that every scan is done with, instead of fresh
// ones. A part's first chunk stays: it holds the bytes the part before reads
// (and the log's first `headBytes`).
//
// Several files: a part's whole pages take over the pages of earlier parts
// that every scan is done with, from a pool that every thread shares; each
// stretch in the pool was put in place by one move, or is fresh, so that it
// lies in one mapping of the kernel's.
struct Reuse {
  bool on = false;
  std::size_t headBytes = 0;
  // Where a move failed, one range per part ({0, 0}: none). The kernel may
  // have unmapped it already, and another mapping may have taken its place:
  // the part stops there and the range is left alone.
  std::vector<std::pair<std::size_t, std::size_t>> lost;

  // Up to `most` bytes of pages from the pool, from a stretch that holds
  // them all if there is one, else from the biggest: where they are, and how
  // many ({0, 0}: none). What is left of a stretch too small to move is
  // dropped from the pool.
  std::pair<std::size_t, std::size_t> Take(std::size_t most) {
    const std::lock_guard lock(poolLock_);
    if (pool_.empty()) return {0, 0};
    auto best = pool_.begin();
    for (auto it = pool_.begin(); it != pool_.end(); ++it) {
      if (best->second < most ? it->second > best->second : it->second >= most && it->second < best->second) best = it;
    }
    const std::pair<std::size_t, std::size_t> taken{best->first, std::min(most, best->second)};
    best->first += taken.second;
    best->second -= taken.second;
    if (best->second < kSmallestMove) pool_.erase(best);
    return taken;
  }
  void Give(std::size_t at, std::size_t n) {
    const std::lock_guard lock(poolLock_);
    pool_.emplace_back(at, n);
  }

  std::mutex poolLock_;
  std::vector<std::pair<std::size_t, std::size_t>> pool_;
};

// Moves the pages under dst[from, from + n) to dst[to, to + n), a stretch of
// the same mapping: the bytes come along, and the kernel neither frees, zeroes
// nor charges a page. The old stretch stays mapped, empty, so that no other
// mapping can take its place. [from, from + n) must lie in one chunk moved
// in whole, or in the part of the mapping never moved.
bool MovePages(char* dst, std::size_t from, std::size_t to, std::size_t n) {
  return ::mremap(dst + from, n, n, MREMAP_MAYMOVE | MREMAP_FIXED | MREMAP_DONTUNMAP, dst + to) != MAP_FAILED;
}

// Whether the kernel moves pages and leaves the old stretch mapped.
bool CanMovePages() {
  static const bool can = [] {
    void* const a = ::mmap(nullptr, 2 * kPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (a == MAP_FAILED) return false;
    const bool moved = MovePages(static_cast<char*>(a), 0, kPage, kPage);
    ::munmap(a, 2 * kPage);
    return moved;
  }();
  return can;
}

// Opens the regular file at `path` for reading only, and learns its size.
// Returns the descriptor, or -1 with the reason in `why`.
int OpenRegularFile(const std::string& path, std::size_t& size, std::string& why) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    why = Reason(errno);
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    why = S_ISDIR(st.st_mode) ? Reason(EISDIR) : "Not a regular file";
    return -1;
  }
  // Non-blocking, so that a path swapped for a FIFO cannot hang the open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    why = Reason(errno);
    return -1;
  }
  struct stat fst {};
  if (::fstat(fd, &fst) != 0 || !S_ISREG(fst.st_mode)) {
    ::close(fd);
    why = "Not a regular file";
    return -1;
  }
  size = static_cast<std::size_t>(fst.st_size);
  return fd;
}

// A file as it lies in the buffer: its bytes at `at`, read through `fd`, or
// through a descriptor of the part's own opened from `path`, when the file
// still has `size` bytes.
struct Piece {
  int fd = -1;
  const std::string* path = nullptr;
  std::size_t at = 0;
  std::size_t size = 0;
};

// A part of the read: the buffer's bytes [from, to) come from pieces
// [piece, endPiece), and the scans' part runs on to `scanTo`, the next part's
// start (a line feed added after a file lies between).
struct PartSpan {
  std::size_t piece = 0, endPiece = 0;
  std::size_t from = 0, to = 0, scanTo = 0;
  std::size_t readFrom = 0;  // where its read starts: `from`, or the byte after it
  bool endsPiece = false;    // the part reads up to its last file's end
};

// The parts of a read of `size` bytes. One file: a few parts for each thread,
// none smaller than `smallest`, the last one taking the rest; they start on
// page boundaries. Several files: each big one cut into parts of at least
// `smallest` bytes, and small ones side by side sharing a part of about that
// size: each part costs the scans a state of their own.
std::vector<PartSpan> CutIntoParts(const std::vector<Piece>& pieces, std::size_t size, std::size_t threads,
                                   std::size_t smallest) {
  std::vector<PartSpan> spans;
  if (pieces.size() == 1) {
    const std::size_t parts = std::clamp<std::size_t>(size / smallest, 1, threads * kRangesPerThread);
    const std::size_t partBytes = size / parts / 4096 * 4096;
    for (std::size_t k = 0; k < parts; ++k)
      spans.push_back({0, 1, k * partBytes, k + 1 == parts ? size : (k + 1) * partBytes});
  } else {
    const auto endOf = [&](std::size_t i) { return pieces[i].at + pieces[i].size; };
    for (std::size_t i = 0; i < pieces.size();) {
      const Piece& piece = pieces[i];
      if (piece.size == 0) {
        ++i;
      } else if (piece.size >= smallest) {
        const std::size_t n = piece.size / smallest;
        for (std::size_t j = 0; j < n; ++j) {
          spans.push_back({i, i + 1, piece.at + piece.size * j / n, piece.at + piece.size * (j + 1) / n});
        }
        ++i;
      } else {
        std::size_t end = i + 1;
        while (end < pieces.size() && pieces[end].size > 0 && pieces[end].size < smallest &&
               endOf(end - 1) - piece.at < smallest) {
          ++end;
        }
        spans.push_back({i, end, piece.at, endOf(end - 1)});
        i = end;
      }
    }
  }
  for (std::size_t k = 0; k < spans.size(); ++k) {
    PartSpan& span = spans[k];
    span.scanTo = k + 1 < spans.size() ? spans[k + 1].from : size;
    span.readFrom = span.from;
    span.endsPiece = span.to == pieces[span.endPiece - 1].at + pieces[span.endPiece - 1].size;
  }
  return spans;
}

// Reads the pieces, `size` bytes in all, into dst (the bytes between pieces
// are already there), in parts read side by side when they are big, advancing
// the scans. Returns how many bytes from the start were read without a gap:
// a part that came up short (the file was cut) ends the good prefix, whatever
// the later parts read. Sets `err` on a read error, and `scanned` when every
// part was read whole (and a file opened by its path had its planned size).
std::size_t ReadPrefix(const std::vector<Piece>& pieces, char* dst, std::size_t size, const ReadOptions& options,
                       Reuse& reuse, int& err, bool& scanned) {
  // The threads take the parts in turn: one that the system slows down takes fewer.
  const std::size_t threadsWanted = options.maxThreads != 0 ? options.maxThreads : ProcessorsToUse();
  const std::size_t smallest = std::max<std::size_t>(options.partBytes, 4096);
  std::vector<PartSpan> spans = CutIntoParts(pieces, size, threadsWanted, smallest);
  const std::size_t parts = spans.size();
  const std::size_t threads = std::min(threadsWanted, parts);

  // The stretch the scans see as their buffer, and each part's share of it.
  const std::size_t keepFrom = std::min(options.keep.from, size), keepTo = std::min(options.keep.to, size);
  // A stretch that starts with the line feed before a file (a window from a
  // file's first line) starts with that file's first part: else the line
  // feed alone would be the scans' first part (and the player finder lets go
  // of no other part before its first part names someone). The line feed,
  // looked at in the file, is put in place here.
  for (std::size_t k = 1; pieces.size() > 1 && keepFrom < keepTo && k < parts; ++k) {
    PartSpan& before = spans[k - 1];
    if (spans[k].from != keepFrom + 1 || before.to < keepFrom || !before.endsPiece) continue;
    if (before.to == keepFrom + 1) {
      const Piece& piece = pieces[before.endPiece - 1];
      std::size_t now = 0;
      std::string why;
      const int fd = piece.fd >= 0 ? piece.fd : OpenRegularFile(*piece.path, now, why);
      char last = 0;
      const bool lineFeed = fd >= 0 && ReadSpan(fd, &last, 0, 1, piece.size - 1) == 1 && last == '\n';
      if (fd >= 0 && fd != piece.fd) ::close(fd);
      if (!lineFeed) break;
      dst[keepFrom] = '\n';
      before.to = keepFrom;
    }
    before.scanTo = keepFrom;
    spans[k].from = keepFrom;
    break;
  }
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::vector<std::size_t> stretchPart(parts, kNone);
  {
    std::vector<Pos> wholeStarts, stretchStarts;
    for (std::size_t k = 0; k < parts; ++k) {
      wholeStarts.push_back(static_cast<Pos>(spans[k].from) + 1);
      const std::size_t from = std::max(spans[k].from, keepFrom);
      if (from < std::min(spans[k].scanTo, keepTo)) {
        stretchPart[k] = stretchStarts.size();
        stretchStarts.push_back(static_cast<Pos>(from - keepFrom) + 1);
      }
    }
    for (PartScan* scan : options.wholeScans) scan->Begin(wholeStarts, static_cast<Pos>(size));
    if (!stretchStarts.empty()) {
      for (PartScan* scan : options.scans) scan->Begin(stretchStarts, static_cast<Pos>(keepTo - keepFrom));
    }
  }

  // The bytes at a part's start that the part before reads (its last hits').
  Pos reach = 1;
  for (const PartScan* scan : options.scans) reach = std::max(reach, scan->Reach());
  for (const PartScan* scan : options.wholeScans) reach = std::max(reach, scan->Reach());

  std::vector<long long> got(parts, 0);
  std::vector<char> whole(parts, 0);
  // A part is taken in steps: a step's fresh pages are still in the cache
  // when the copy from the file fills them, and its bytes when the scans
  // look at them.
  constexpr std::size_t kStep = 512 * 1024;
  // Reusing (one file), pages move a chunk of a few steps at a time: each
  // move has the kernel interrupt the other cores to drop the old addresses
  // (tens of microseconds on a virtual machine), while a part's first chunks,
  // before there is one to move, take fresh pages.
  const std::size_t partBytes = parts > 1 ? spans[1].from : size;
  const std::size_t chunk = std::clamp<std::size_t>(partBytes / (16 * kStep), 1, 8) * kStep;
  const std::size_t firstChunks = std::max<std::size_t>(reuse.headBytes, static_cast<std::size_t>(reach)) / chunk + 1;
  if (reuse.on) reuse.lost.assign(parts, {0, 0});
  auto readPart = [&](std::size_t k) {
    const PartSpan& span = spans[k];
    const std::size_t from = span.readFrom, to = span.to;
    // Reusing: chunks [firstChunks, source) have moved on, the scans are done
    // with the bytes before `done`, and the pages are in place up to `ready`.
    std::size_t source = firstChunks;
    std::size_t done = from;
    std::size_t ready = from;
    // Several files: the part's whole pages, as far as the pool has pages,
    // come from it; the stretches put in place, each one mapping.
    const bool pooled = reuse.on && pieces.size() > 1;
    std::vector<std::pair<std::size_t, std::size_t>> placed;
    if (pooled) {
      // A few moves a part: each move splits the kernel's mappings, whose
      // number is bounded.
      std::size_t at = PageUp(from);
      const std::size_t last = std::max(at, to / kPage * kPage);
      for (int moves = 0; moves < kMostMoves && at < last; ++moves) {
        const auto [src, n] = reuse.Take(last - at);
        if (n == 0) break;
        if (!MovePages(dst, src, at, n)) {
          reuse.lost[k] = {at, n};
          return;  // short: the files are read again
        }
        placed.emplace_back(at, n);
        at += n;
      }
      if (at < last) placed.emplace_back(at, last - at);
      ready = at;
    }
    for (std::size_t p = span.piece; p < span.endPiece; ++p) {
      const Piece& piece = pieces[p];
      const std::size_t pieceFrom = std::max(from, piece.at), pieceTo = std::min(to, piece.at + piece.size);
      if (pieceFrom >= pieceTo) continue;
      // The line feed before a file of the part, where moved pages may have
      // taken its place.
      if (p > span.piece) {
        const std::size_t gap = pieces[p - 1].at + pieces[p - 1].size;
        std::memset(dst + gap, '\n', piece.at - gap);
      }
      int fd = piece.fd;
      struct Closer {
        int fd;
        ~Closer() {
          if (fd >= 0) ::close(fd);
        }
      } own{-1};
      if (fd < 0) {
        std::size_t now = 0;
        std::string why;
        own.fd = fd = OpenRegularFile(*piece.path, now, why);
        if (fd < 0 || now != piece.size) return;  // short: the file changed
      }
      for (std::size_t at = pieceFrom; at < pieceTo; at += kStep) {
        const std::size_t end = std::min(pieceTo, at + kStep);
        if (end > ready) {
          const std::size_t src = from + source * chunk;
          if (reuse.on && !pooled && (at - from) % chunk == 0 && src + chunk <= done) {
            const std::size_t n = std::min(PageUp(to), at + chunk) - at;
            if (!MovePages(dst, src, at, n)) {
              reuse.lost[k] = {at, n};
              return;  // short: the file is read again, whole
            }
            ++source;
            ready = at + n;
          } else {
            Prefault(dst, std::max(at, ready), end);
          }
        }
        const long long r = ReadSpan(fd, dst, at, end, at - piece.at);
        if (r < 0) {
          got[k] = r;
          return;
        }
        got[k] += r;
        if (static_cast<std::size_t>(r) < end - at) return;  // the file ends early
        // The last step of a part also brings the bytes up to the next part.
        const std::size_t seenTo = end == to ? span.scanTo : end;
        const LogView seen(std::string_view(dst, seenTo));
        for (PartScan* scan : options.wholeScans) scan->Advance(k, seen);
        const std::size_t stretchTo = std::min(seenTo, keepTo);
        if (stretchPart[k] != kNone && stretchTo > keepFrom) {
          const LogView stretch(std::string_view(dst + keepFrom, stretchTo - keepFrom));
          // A stretch that ends before the file's planned end is whole once
          // its last byte is in, however the file changes after it: its
          // scans then let go of the rest of this part.
          const bool complete = options.keep.to < size && stretchTo == keepTo;
          for (PartScan* scan : options.scans) scan->Advance(stretchPart[k], stretch, complete);
        }
        if (reuse.on) {
          std::size_t keep = end;
          for (const PartScan* scan : options.wholeScans) {
            keep = std::min(keep, static_cast<std::size_t>(scan->KeepFrom(k) - 1));
          }
          if (stretchPart[k] != kNone) {
            // The scans of the stretch read nothing after its end.
            for (const PartScan* scan : options.scans) {
              const std::size_t needed = keepFrom + static_cast<std::size_t>(scan->KeepFrom(stretchPart[k]) - 1);
              if (needed < keepTo) keep = std::min(keep, needed);
            }
          }
          done = std::max(done, keep);
        }
      }
      // A file opened by its path must not have grown since it was planned.
      char more = 0;
      if (own.fd >= 0 && (p + 1 < span.endPiece || span.endsPiece) && ReadSpan(fd, &more, 0, 1, piece.size) != 0)
        return;
    }
    // The pages the scans are done with go to the pool, but for the part's
    // first bytes, which the part before reads.
    if (pooled) {
      const std::size_t low = PageUp(from + static_cast<std::size_t>(reach)), high = std::min(done, to) / kPage * kPage;
      for (const auto& [at, n] : placed) {
        // Small stretches are left where they are.
        const std::size_t a = std::max(at, low), b = std::min(at + n, high);
        if (a + kSmallestMove <= b) reuse.Give(a, b - a);
      }
    }
    whole[k] = 1;
  };
  RunSideBySide(parts, readPart, threads);

  std::size_t have = 0;
  scanned = false;
  for (std::size_t k = 0; k < parts; ++k) {
    if (got[k] < 0) {
      err = static_cast<int>(-got[k]);
      return have;
    }
    have += static_cast<std::size_t>(got[k]);
    if (!whole[k]) return have;  // a whole part read every byte of its files
  }
  scanned = true;
  return pieces.size() == 1 ? have : size;
}

// Gives the mapping of `room` bytes at dst back but for where a move failed.
void GiveBack(char* dst, std::size_t room, const Reuse& reuse) {
  std::vector<std::pair<std::size_t, std::size_t>> lost;
  for (const auto& range : reuse.lost) {
    if (range.second != 0) lost.push_back(range);
  }
  std::sort(lost.begin(), lost.end());
  std::size_t from = 0;
  for (const auto& [at, n] : lost) {
    if (at > from) ::munmap(dst + from, at - from);
    from = at + n;
  }
  if (room > from) ::munmap(dst + from, room - from);
}

// A byte between two files (of a buffer of `length` bytes at dst) is a line feed.
void SetLineFeedsBetween(const std::vector<FilePlace>& files, std::size_t length, char* dst) {
  std::size_t at = 0;
  for (const FilePlace& file : files) {
    std::memset(dst + at, '\n', file.at - at);
    at = file.at + file.size;
  }
  std::memset(dst + at, '\n', length - at);
}

// Whether the read keeps a stretch of the bytes rather than all of them.
bool KeepsStretch(const ReadOptions& options, std::size_t size) {
  return options.keep.from != 0 || options.keep.to < size;
}

}  // namespace

FileResult ReadWholeFile(const std::string& path, std::string& out, bool append) {
  return ReadWholeFile(path, out, append, ReadOptions{});
}

FileResult ReadWholeFile(const std::string& path, std::string& out, bool append, const ReadOptions& options) {
  std::size_t size = 0;
  std::string why;
  const int fd = OpenRegularFile(path, size, why);
  if (fd < 0) return {false, why};
  std::string text;
  int err = 0;
  std::size_t have = 0;
  bool scanned = false;
  try {
    // The buffer gets the file's size and room for the read that meets its
    // end: a buffer exactly the file's size would be grown (copied, its size
    // doubled) just to learn that nothing follows. Where the library can, the
    // bytes are read into the fresh buffer without zeroing it first.
#if defined(__cpp_lib_string_resize_and_overwrite)
    text.resize_and_overwrite(size + kTailRoom, [&](char* dst, std::size_t n) {
      try {
        Reuse none;
        have = ReadPrefix({{fd, nullptr, 0, size}}, dst, size, options, none, err, scanned);
      } catch (const std::exception&) {
        err = ENOMEM;
      }
      return n;
    });
#else
    text.resize(size + kTailRoom);
    Reuse none;
    have = ReadPrefix({{fd, nullptr, 0, size}}, text.data(), size, options, none, err, scanned);
#endif
  } catch (const std::exception&) {
    ::close(fd);
    return {false, Reason(ENOMEM)};
  }
  // Read on to the end of file, whatever the size said: the log may be
  // growing, or have been cut and written again while it was read.
  while (err == 0) {
    if (text.size() - have < kTailRoom) {
      try {
        text.resize(std::max<std::size_t>(have + 1048576, text.capacity()));
      } catch (const std::exception&) {
        err = ENOMEM;
        break;
      }
    }
    const long long r = ReadSpan(fd, text.data(), have, text.size());
    if (r < 0) {
      err = static_cast<int>(-r);
      break;
    }
    if (r == 0) break;
    have += static_cast<std::size_t>(r);
  }
  ::close(fd);
  if (err != 0) return {false, Reason(err)};
  text.resize(have);
  if (append) {
    out += text;
  } else {
    out = std::move(text);
  }
  return {true, {}, scanned};
}

FileResult ReadFileEnds(const std::string& path, std::size_t headBytes, FileEnds& ends) {
  std::string why;
  const int fd = OpenRegularFile(path, ends.size, why);
  if (fd < 0) return {false, why};
  ends.head.resize(std::min(ends.size, headBytes));
  long long r = ReadSpan(fd, ends.head.data(), 0, ends.head.size());
  ends.last = 0;
  if (r >= 0 && ends.size > 0) r = ReadSpan(fd, &ends.last, 0, 1, ends.size - 1);
  ::close(fd);
  if (r < 0) return {false, Reason(static_cast<int>(-r))};
  return {true, {}};
}

FileResult ReadFilesInto(const std::vector<FilePlace>& files, std::size_t length, std::string& out,
                         const ReadOptions& options) {
  std::vector<Piece> pieces;
  pieces.reserve(files.size());
  for (const FilePlace& file : files) pieces.push_back({-1, &file.path, file.at, file.size});
  int err = 0;
  bool scanned = false;
  const auto read = [&](char* dst) {
    SetLineFeedsBetween(files, length, dst);
    try {
      Reuse none;
      ReadPrefix(pieces, dst, length, options, none, err, scanned);
    } catch (const std::exception&) {
      err = ENOMEM;
    }
  };
  std::string text;
  try {
#if defined(__cpp_lib_string_resize_and_overwrite)
    text.resize_and_overwrite(length, [&](char* dst, std::size_t n) {
      read(dst);
      return n;
    });
#else
    text.resize(length);
    read(text.data());
#endif
  } catch (const std::exception&) {
    return {false, Reason(ENOMEM)};
  }
  if (err != 0) return {false, Reason(err)};
  if (scanned) {
    const std::size_t from = std::min(options.keep.from, length),
                      to = std::max(from, std::min(options.keep.to, length));
    try {
      for (PartScan* scan : options.wholeScans) scan->Finish(LogView(text));
      for (PartScan* scan : options.scans) scan->Finish(LogView(std::string_view(text).substr(from, to - from)));
    } catch (const std::exception&) {
      return {false, Reason(ENOMEM)};
    }
    text.erase(0, from);
    text.resize(to - from);
  }
  out = std::move(text);
  return {true, {}, scanned};
}

FileResult ScanWholeFile(const std::string& path, const ReadOptions& options, std::size_t headBytes,
                         std::string& head) {
  std::size_t size = 0;
  std::string why;
  const int fd = OpenRegularFile(path, size, why);
  if (fd < 0) return {false, why};
  // Room for what the log grows by while it is read; a log that grows more
  // is left to a whole read.
  constexpr std::size_t kGrowRoom = std::size_t{1} << 20;
  const std::size_t room = PageUp(size) + kGrowRoom;
  void* const mapped =
      ::mmap(nullptr, room, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (mapped == MAP_FAILED) {
    const int e = errno;
    ::close(fd);
    return {false, Reason(e)};
  }
  char* const dst = static_cast<char*>(mapped);
  int err = 0;
  bool scanned = false;
  std::size_t have = 0;
  Reuse reuse;
  reuse.on = CanMovePages();
  reuse.headBytes = headBytes;
  try {
    have = ReadPrefix({{fd, nullptr, 0, size}}, dst, size, options, reuse, err, scanned);
  } catch (const std::exception&) {
    err = ENOMEM;
  }
  if (err == 0 && scanned) {
    const long long r = ReadSpan(fd, dst, have, room);
    if (r < 0) {
      err = static_cast<int>(-r);
    } else {
      have += static_cast<std::size_t>(r);
      scanned = have < room && (have == size || !KeepsStretch(options, size));
    }
  }
  ::close(fd);
  if (err == 0 && scanned) {
    const LogView view(std::string_view(dst, have));
    const std::size_t from = std::min(options.keep.from, have), to = std::min(options.keep.to, have);
    const LogView stretch(std::string_view(dst + from, std::max(from, to) - from));
    try {
      for (PartScan* scan : options.wholeScans) scan->Finish(view);
      for (PartScan* scan : options.scans) scan->Finish(stretch);
      head.assign(dst, std::min(have, headBytes));
    } catch (const std::exception&) {
      err = ENOMEM;
    }
  }
  GiveBack(dst, room, reuse);
  if (err != 0) return {false, Reason(err)};
  return {true, {}, scanned};
}

FileResult ScanFiles(const std::vector<FilePlace>& files, std::size_t length, const ReadOptions& options) {
  const std::size_t room = PageUp(std::max<std::size_t>(length, 1));
  void* const mapped =
      ::mmap(nullptr, room, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (mapped == MAP_FAILED) return {false, Reason(errno)};
  char* const dst = static_cast<char*>(mapped);
  std::vector<Piece> pieces;
  pieces.reserve(files.size());
  for (const FilePlace& file : files) pieces.push_back({-1, &file.path, file.at, file.size});
  SetLineFeedsBetween(files, length, dst);
  int err = 0;
  bool scanned = false;
  Reuse reuse;
  reuse.on = CanMovePages();
  try {
    ReadPrefix(pieces, dst, length, options, reuse, err, scanned);
    if (err == 0 && scanned) {
      const std::size_t from = std::min(options.keep.from, length),
                        to = std::max(from, std::min(options.keep.to, length));
      for (PartScan* scan : options.wholeScans) scan->Finish(LogView(std::string_view(dst, length)));
      for (PartScan* scan : options.scans) scan->Finish(LogView(std::string_view(dst + from, to - from)));
    }
  } catch (const std::exception&) {
    err = ENOMEM;
  }
  GiveBack(dst, room, reuse);
  if (err != 0) return {false, Reason(err)};
  return {true, {}, scanned};
}

void ReleaseSideBySide(std::string& buffer) {
  constexpr std::size_t kAlone = std::size_t{32} << 20;  // smaller buffers are freed at once
  const std::size_t threads = ProcessorsToUse();
  if (buffer.capacity() >= kAlone && threads > 1) {
    const auto [first, last] = PagesWithin(buffer.data(), buffer.data() + buffer.capacity());
    const std::size_t pages = (last - first) / kPage;
    // The pages are dropped, each thread its own share; the string then frees
    // an empty stretch.
    RunSideBySide(threads, [&, first = first](std::size_t k) {
      const std::uintptr_t from = first + pages * k / threads * kPage;
      const std::uintptr_t to = first + pages * (k + 1) / threads * kPage;
      ::madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
    });
  }
  std::string().swap(buffer);
}

bool LoadTextFile(std::string& target, const std::string& path, bool append) {
  return ReadWholeFile(path, target, append).ok;
}

FileResult WriteLines(const std::vector<std::string>& items, const std::string& path, bool append) {
  std::string data;
  std::size_t total = 0;
  for (const std::string& s : items) total += s.size() + 2;
  data.reserve(total);
  for (const std::string& s : items) {
    data += s;
    data += "\r\n";
  }
  if (append) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) return {false, Reason(errno)};
    const bool ok = WriteAll(fd, data.data(), data.size());
    const int err = errno;
    if (::close(fd) != 0 || !ok) return {false, Reason(ok ? errno : err)};
    return {true, {}};
  }
  struct stat target {};
  if (::stat(path.c_str(), &target) == 0 && S_ISDIR(target.st_mode)) return {false, Reason(EISDIR)};
  std::string tmp = FolderOf(path) + "/.quillet-save-XXXXXX";
  const int fd = ::mkstemp(tmp.data());
  if (fd < 0) return {false, Reason(errno)};
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  bool ok = WriteAll(fd, data.data(), data.size()) && ::fsync(fd) == 0;
  int err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    return {false, Reason(err)};
  }
  return {true, {}};
}

}  // namespace quillet
