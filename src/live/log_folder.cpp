#include "live/log_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "live/datagram.h"

namespace quillet::live {

namespace {

// Files of the same second get a number: NAME.log, NAME-2.log, NAME-3.log...
constexpr int kMostNamesTried = 10000;

// Writes all of `bytes`; gives how many were written (all, or fewer on an error).
std::size_t WriteAll(int fd, std::string_view bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    written += static_cast<std::size_t>(n);
  }
  return written;
}

}  // namespace

LogFolder::~LogFolder() { Close(); }

bool LogFolder::Open(const std::string& folder, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    error = "cannot create " + folder + ": " + ec.message();
    return false;
  }
  folderFd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd_ < 0) {
    error = "cannot open " + folder + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

bool LogFolder::StartFile(std::string_view line) {
  if (!Flush()) return false;
  CloseFile();
  const std::string stem = FileStemOf(line);
  for (int n = 1; n <= kMostNamesTried; ++n) {
    std::string name = stem;
    if (n > 1) name.append("-").append(std::to_string(n));
    name.append(".log");
    // O_EXCL: a file of that name (or a link) is never written into.
    const int fd = ::openat(folderFd_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd >= 0) {
      fileFd_ = fd;
      fileName_ = name;
      return true;
    }
    if (errno != EEXIST) {
      lastError_ = "cannot create " + name + ": " + std::strerror(errno);
      return false;
    }
  }
  lastError_ = "cannot create a file named " + stem + ": every name is taken";
  return false;
}

bool LogFolder::Add(std::string_view line) {
  if ((fileFd_ < 0 || StartsLogFile(line)) && !StartFile(line)) {
    ++unwritten_;
    return false;
  }
  pending_.append(line).push_back('\n');
  ++pendingLines_;
  return true;
}

bool LogFolder::Flush() {
  if (pending_.empty()) return true;
  const std::size_t written = fileFd_ >= 0 ? WriteAll(fileFd_, pending_) : 0;
  const bool ok = written == pending_.size();
  if (!ok) {
    lastError_ = "cannot write " + fileName_ + ": " + std::strerror(errno);
    // The lines written whole stay; a line cut short is taken back off the
    // file, and the next line starts a new file.
    std::size_t wholeBytes = 0;
    if (const std::size_t feed = written ? pending_.rfind('\n', written - 1) : std::string::npos;
        feed != std::string::npos) {
      wholeBytes = feed + 1;
    }
    if (wholeBytes < written) {
      const off_t end = ::lseek(fileFd_, 0, SEEK_CUR);
      if (end >= 0 && ::ftruncate(fileFd_, end - static_cast<off_t>(written - wholeBytes)) != 0) {
        // The cut line stays; the count below still tells it was not written.
      }
    }
    const auto wholeLines =
        std::count(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(wholeBytes), '\n');
    unwritten_ += pendingLines_ - static_cast<std::uint64_t>(wholeLines);
    CloseFile();
  }
  pending_.clear();
  pendingLines_ = 0;
  return ok;
}

void LogFolder::CloseFile() {
  if (fileFd_ >= 0) ::close(fileFd_);
  fileFd_ = -1;
}

void LogFolder::Close() {
  Flush();
  CloseFile();
  if (folderFd_ >= 0) ::close(folderFd_);
  folderFd_ = -1;
}

}  // namespace quillet::live
