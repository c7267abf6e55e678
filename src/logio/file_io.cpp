#include "logio/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

long long FileSizeOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<long long>(st.st_size);
}

FileResult ReadWholeFile(const std::string& path, std::string& out, bool append) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {false, Reason(errno)};
  if (S_ISDIR(st.st_mode)) return {false, Reason(EISDIR)};
  if (!S_ISREG(st.st_mode)) return {false, "Not a regular file"};
  // Non-blocking, so that a path swapped for a FIFO cannot hang the open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return {false, Reason(errno)};
  struct stat fst {};
  if (::fstat(fd, &fst) != 0 || !S_ISREG(fst.st_mode)) {
    ::close(fd);
    return {false, "Not a regular file"};
  }
  std::string text;
  try {
    // Room for the whole file and the read that meets its end: a buffer
    // exactly the file's size would be grown (copied, its size doubled) just
    // to learn that nothing follows, and a log of half the memory could not be
    // read at all.
    text.reserve(static_cast<std::size_t>(fst.st_size) + 65536);
  } catch (const std::exception&) {
    ::close(fd);
    return {false, Reason(ENOMEM)};
  }
  // Read to the end of file, whatever the size said: the log may be growing.
  std::size_t have = 0;
  for (;;) {
    if (text.size() - have < 65536) {
      try {
        text.resize(std::max<std::size_t>(have + 1048576, text.capacity()));
      } catch (const std::exception&) {
        ::close(fd);
        return {false, Reason(ENOMEM)};
      }
    }
    const ssize_t r = ::read(fd, text.data() + have, text.size() - have);
    if (r < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      return {false, Reason(err)};
    }
    if (r == 0) break;
    have += static_cast<std::size_t>(r);
  }
  ::close(fd);
  text.resize(have);
  if (append) {
    out += text;
  } else {
    out = std::move(text);
  }
  return {true, {}};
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

bool SaveTextFile(const std::vector<std::string>& items, const std::string& path, bool append) {
  return WriteLines(items, path, append).ok;
}

}  // namespace quillet
