/*
 * Builds the log browser's texts for a picked file: FileSizeText turns a byte count into the size
 * label, and ShowLogSummary reads the file's first 42 bytes through ReadFileHead and fills the
 * name, date and start-time captions from them. ReadFileHead checks the path with stat, opens it
 * non-blocking, checks the open descriptor again with fstat, and reads until it has the count or
 * reaches end of file.
 */
#include "logio/summary.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "text/log_view.h"
#include "text/player_list.h"

namespace quillet {

namespace {
constexpr long long kKb = 1024;
constexpr long long kMb = 1048576;
constexpr std::size_t kSummaryBytes = 42;
}  // namespace

std::string FileSizeText(long long bytes) {
  if (bytes < 0) bytes = 0;
  if (bytes < kKb) return NumberText(bytes) + " Bytes";
  // Whole units by integer division: 1048575 / 1024 gives 1023 Kb.
  if (bytes < kMb) return NumberText(bytes / kKb) + " Kb";
  return NumberText(bytes / kMb) + " Mb";
}

FileResult ReadFileHead(const std::string& path, std::size_t count, std::string& out) {
  out.clear();
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {false, std::strerror(errno)};
  if (S_ISDIR(st.st_mode)) return {false, std::strerror(EISDIR)};
  if (!S_ISREG(st.st_mode)) return {false, "Not a regular file"};
  // Non-blocking, so that a path swapped for a FIFO cannot hang the open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return {false, std::strerror(errno)};
  struct stat fst {};
  // Checks the opened descriptor too, since the path may have been replaced between stat and open.
  if (::fstat(fd, &fst) != 0 || !S_ISREG(fst.st_mode)) {
    ::close(fd);
    return {false, "Not a regular file"};
  }
  std::string head(count, '\0');
  std::size_t have = 0;
  // A read may return fewer bytes than asked, so the loop goes on; a zero read is end of file.
  while (have < count) {
    const ssize_t r = ::read(fd, head.data() + have, count - have);
    if (r < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      return {false, std::strerror(err)};
    }
    if (r == 0) break;
    have += static_cast<std::size_t>(r);
  }
  ::close(fd);
  head.resize(have);
  out = std::move(head);
  return {true, {}};
}

LogSummary ShowLogSummary(const std::string& path, LogSummary current) {
  current.message.clear();
  current.read.reset();
  if (!IsRegularFile(path)) return current;
  std::string head;
  // A file shorter than 42 bytes counts as unreadable, so the byte ranges taken below always lie
  // inside the head.
  if (!ReadFileHead(path, kSummaryBytes, head).ok || head.size() < kSummaryBytes) {
    current.message = "ERROR: Cant Find Log";
    return current;
  }
  static const NoCaseNeedle kStarted("Log file started");
  const LogView view(head);
  LogSummary::Read& read = current.read.emplace();
  if (view.FindNoCase(kStarted, 1) != 0) {
    read = {std::string(FileNameOf(path)), std::string(view.Range(3, 12)), std::string(view.Range(16, 23))};
  } else {
    read = {"-", "-", "-"};
    current.message = "Not a Cs Log !";
  }
  current.name = "Name: " + read.name;
  current.date = "Date: " + read.date;
  current.initTime = "Init Time: " + read.initTime;
  return current;
}

}  // namespace quillet
