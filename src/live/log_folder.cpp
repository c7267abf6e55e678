#include "live/log_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "live/datagram.h"

namespace quillet::live {

namespace {

// Files of the same second get a number: NAME.log, NAME-2.log, NAME-3.log...
constexpr int kMostNamesTried = 10000;

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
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
  const bool ok = fileFd_ >= 0 && WriteAll(fileFd_, pending_);
  if (!ok) {
    lastError_ = "cannot write " + fileName_ + ": " + std::strerror(errno);
    unwritten_ += pendingLines_;
    // A file that failed once may hold a part of a line: the next line
    // starts a new file rather than continue a cut one.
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
