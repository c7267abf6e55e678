/*
 * Reads one log or a set of logs into the caller's buffer. A path below `showFrom` bytes, or one
 * that is not a regular file, goes to LoadTextFile in one go. A bigger regular file is read a
 * chunk per step through RunCountingSteps so the dialog can show progress and cancel. Several
 * paths go to ReadLogSet. Each read fills a local string that is swapped into `out` only when it
 * ends as Loaded. LeftOutMessage turns the set's left-out files into one message.
 */
#include "app/log_reading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>

#include "exec/hit_scan.h"
#include "logio/file_io.h"

namespace quillet::app {
namespace {

// Closes the descriptor however the read ends.
class Descriptor {
 public:
  // Owns a descriptor that may be -1 from a failed open; copying is deleted so that no two objects
  // close the same descriptor.
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

ReadOutcome ReadLogShowingProgress(const std::string& path, std::string& out, Progress& progress, LogReadSizes sizes) {
  const long long size = FileSizeOf(path);
  // With the default 64 MiB threshold, a 10 MiB log, or a path whose size cannot be had, is loaded
  // whole without the dialog.
  if (size < sizes.showFrom || !IsRegularFile(path)) {
    return LoadTextFile(out, path, false) ? ReadOutcome::Loaded : ReadOutcome::Failed;
  }
  // Non-blocking, so that a path swapped for a FIFO cannot hang the open.
  const Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  struct stat st {};
  // fstat checks the descriptor actually opened, so a path replaced since IsRegularFile still has
  // to be a regular file.
  if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return ReadOutcome::Failed;

  std::string read;
  read.reserve(static_cast<std::size_t>(st.st_size));
  // A chunk size of zero would never advance; it is raised to one byte.
  const std::size_t chunk = sizes.chunkBytes > 0 ? sizes.chunkBytes : 1;
  bool failed = false;
  // A chunk a step, to the end of the file (it may have grown or shrunk since).
  const auto readChunk = [&]() -> std::optional<std::int64_t> {
    for (;;) {
      const std::size_t done = read.size();
      read.resize(done + chunk);
      // The buffer is grown by a chunk before the read and cut back to the bytes actually read, so
      // `read` never holds unread space.
      const ssize_t n = ::read(fd.get(), read.data() + done, chunk);
      const int error = n < 0 ? errno : 0;
      read.resize(done + static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
      if (error == EINTR) continue;
      if (n < 0) failed = true;
      if (n <= 0) return std::nullopt;
      return static_cast<std::int64_t>(read.size());
    }
  };
  // readChunk returns the running byte count, or nothing once a read gives zero bytes or fails,
  // which ends the steps; a false result is taken as a cancel.
  const bool whole = RunCountingSteps(static_cast<double>(st.st_size), "Reading log ", readChunk, progress);
  const ReadOutcome outcome = !whole ? ReadOutcome::Cancelled : failed ? ReadOutcome::Failed : ReadOutcome::Loaded;
  if (outcome == ReadOutcome::Loaded) out.swap(read);
  return outcome;
}

ReadOutcome ReadLogsShowingProgress(const std::vector<std::string>& paths, std::string& out,
                                    std::vector<LeftOutFile>& leftOut, Progress& progress, LogReadSizes sizes) {
  leftOut.clear();
  // A single path gets no header check here, so `leftOut` stays empty.
  if (paths.size() == 1) return ReadLogShowingProgress(paths.front(), out, progress, sizes);
  long long total = 0;
  // A size below zero counts as zero bytes in the total.
  for (const std::string& path : paths) total += std::max(0LL, FileSizeOf(path));
  LogSet set = ReadLogSet(LogPaths{paths, false}, total < sizes.showFrom ? NoProgress() : progress);
  if (set.cancelled) return ReadOutcome::Cancelled;
  leftOut = std::move(set.leftOut);
  out.swap(set.buffer);
  return ReadOutcome::Loaded;
}

std::string LeftOutMessage(const std::vector<LeftOutFile>& leftOut, std::size_t shown) {
  std::string text = "Left out, not read as Cs logs:";
  for (std::size_t i = 0; i < leftOut.size() && i < shown; ++i) {
    text += "\n" + leftOut[i].path + " (" + leftOut[i].reason + ")";
  }
  // With 30 files left out and `shown` at 25, 25 lines are listed, then "and 5 more".
  if (leftOut.size() > shown) text += "\nand " + std::to_string(leftOut.size() - shown) + " more";
  return text;
}

}  // namespace quillet::app
