#include "logio/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>
#include <algorithm>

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

// Reads the file's bytes [from, to) into dst[from, to). Returns the bytes read,
// fewer when the file ends early (it was cut meanwhile), or -errno.
long long ReadSpan(int fd, char* dst, std::size_t from, std::size_t to) {
  std::size_t at = from;
  while (at < to) {
    const ssize_t r = ::pread(fd, dst + at, to - at, static_cast<off_t>(at));
    if (r < 0) {
      if (errno == EINTR) continue;
      return -static_cast<long long>(errno);
    }
    if (r == 0) break;
    at += static_cast<std::size_t>(r);
  }
  return static_cast<long long>(at - from);
}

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

// Reads the first `size` bytes of the file into dst, in parts read side by
// side when the file is big, advancing the scans. Returns how many bytes from
// the start were read without a gap: a part that came up short (the file was
// cut) ends the good prefix, whatever the later parts read. Sets `err` on a
// read error, and `scanned` when every part was read whole.
std::size_t ReadPrefix(int fd, char* dst, std::size_t size, const ReadOptions& options, int& err, bool& scanned) {
  // A few parts for each thread, none smaller than partBytes, the last one
  // taking the rest; they start on page boundaries. The threads take them in
  // turn: one that the system slows down takes fewer.
  const std::size_t threadsWanted = options.maxThreads != 0 ? options.maxThreads : ProcessorsToUse();
  const std::size_t smallest = std::max<std::size_t>(options.partBytes, 4096);
  const std::size_t parts = std::clamp<std::size_t>(size / smallest, 1, threadsWanted * kRangesPerThread);
  const std::size_t partBytes = size / parts / 4096 * 4096;
  const std::size_t threads = std::min(threadsWanted, parts);
  auto spanOf = [&](std::size_t k) {
    return std::pair{k * partBytes, k + 1 == parts ? size : (k + 1) * partBytes};
  };

  if (!options.scans.empty()) {
    std::vector<Pos> starts;
    for (std::size_t k = 0; k < parts; ++k) starts.push_back(static_cast<Pos>(spanOf(k).first) + 1);
    for (PartScan* scan : options.scans) scan->Begin(starts, static_cast<Pos>(size));
  }

  std::vector<long long> got(parts, 0);
  // A part is taken in steps: a step's fresh pages are still in the cache
  // when the copy from the file fills them, and its bytes when the scans
  // look at them.
  constexpr std::size_t kStep = 512 * 1024;
  auto readPart = [&](std::size_t k) {
    const auto [from, to] = spanOf(k);
    for (std::size_t at = from; at < to; at += kStep) {
      const std::size_t end = std::min(to, at + kStep);
      Prefault(dst, at, end);
      const long long r = ReadSpan(fd, dst, at, end);
      if (r < 0) {
        got[k] = r;
        return;
      }
      got[k] += r;
      if (static_cast<std::size_t>(r) < end - at) return;  // the file ends early
      const LogView seen(std::string_view(dst, end));
      for (PartScan* scan : options.scans) scan->Advance(k, seen);
    }
  };
  RunSideBySide(parts, readPart, threads);

  std::size_t have = 0;
  for (std::size_t k = 0; k < parts; ++k) {
    if (got[k] < 0) {
      err = static_cast<int>(-got[k]);
      return have;
    }
    const auto [from, to] = spanOf(k);
    have += static_cast<std::size_t>(got[k]);
    if (static_cast<std::size_t>(got[k]) < to - from) {
      scanned = false;
      return have;
    }
  }
  scanned = true;
  return have;
}

}  // namespace

FileResult ReadWholeFile(const std::string& path, std::string& out, bool append) {
  return ReadWholeFile(path, out, append, ReadOptions{});
}

namespace {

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

}  // namespace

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
        have = ReadPrefix(fd, dst, size, options, err, scanned);
      } catch (const std::exception&) {
        err = ENOMEM;
      }
      return n;
    });
#else
    text.resize(size + kTailRoom);
    have = ReadPrefix(fd, text.data(), size, options, err, scanned);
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
