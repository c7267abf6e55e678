#include "live/log_follower.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "logio/log_set.h"
#include "text/log_view.h"

namespace quillet::live {

namespace {

// The bytes read at once, and the most a header check reads of a file: a
// log's header is its first line.
constexpr std::size_t kReadBytes = 64 << 10;
constexpr std::size_t kHeaderBytes = 64 << 10;

constexpr std::uint32_t kFileEvents = IN_MODIFY | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;
// A file's parent is watched for another file taking its name.
constexpr std::uint32_t kParentEvents = IN_CREATE | IN_MOVED_TO;
constexpr std::uint32_t kFolderEvents = kFileEvents | kParentEvents;

int OpenForReading(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY); }

LogHeader HeaderOfFile(const std::string& path) {
  const int fd = OpenForReading(path);
  if (fd < 0) return {};
  std::string head(kHeaderBytes, '\0');
  std::size_t got = 0;
  while (got < head.size()) {
    const ssize_t n = ::pread(fd, head.data() + got, head.size() - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  head.resize(got);
  return ReadLogHeader(LogView(head));
}

std::string FileNameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

}  // namespace

std::unique_ptr<LogFollower> LogFollower::Open(const std::string& path, const FollowOptions& options,
                                               std::string& error) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    error = std::strerror(errno);
    return nullptr;
  }
  std::unique_ptr<LogFollower> f(new LogFollower);
  f->path_ = path;
  f->options_ = options;
  f->folder_ = S_ISDIR(st.st_mode);
  if (!f->folder_) {
    if (!S_ISREG(st.st_mode)) {
      error = "not a regular file or folder";
      return nullptr;
    }
    const int fd = OpenForReading(path);
    if (fd < 0) {
      error = std::strerror(errno);
      return nullptr;
    }
    f->Install(fd, path, {});
  }
  f->wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (f->wake_ < 0) {
    error = std::strerror(errno);
    return nullptr;
  }
  if (options.useInotify) {
    f->inotify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (f->inotify_ >= 0) {
      const std::filesystem::path parent = std::filesystem::path(path).parent_path();
      const std::string folder = f->folder_ ? path : parent.empty() ? std::string(".") : parent.string();
      f->folderWatch_ = ::inotify_add_watch(f->inotify_, folder.c_str(), f->folder_ ? kFolderEvents : kParentEvents);
      if (f->folderWatch_ < 0) {
        // Without a watch on the folder a new file goes unseen: look instead.
        ::close(f->inotify_);
        f->inotify_ = -1;
      } else {
        f->WatchFile();
      }
    }
  }
  return f;
}

LogFollower::~LogFollower() {
  if (current_.fd >= 0) ::close(current_.fd);
  if (inotify_ >= 0) ::close(inotify_);
  if (wake_ >= 0) ::close(wake_);
}

void LogFollower::Poll(FollowSink& sink) {
  DrainNotices();
  if (!started_) {
    started_ = true;
    FirstStep(sink);
    return;
  }
  if (folder_) CheckFolder(sink);
  CheckFile(sink);
}

void LogFollower::FirstStep(FollowSink& sink) {
  if (folder_) {
    folderChanged_ = false;
    const auto newest = NewestInFolder();
    if (!newest) return;
    const int fd = OpenForReading(newest->first);
    if (fd < 0) {
      folderChanged_ = true;  // try again at the next step
      return;
    }
    // The older logs, joined as a set joins them; each ends with a line feed
    // so the newest log's first line stands on a line of its own.
    LogPaths older;
    for (const auto& [path, seen] : seen_)
      if (path != newest->first) older.files.push_back(path);
    if (!older.files.empty()) {
      LogSet set = ReadLogSet(older);
      if (!set.buffer.empty() && set.buffer.back() != '\n') set.buffer.push_back('\n');
      if (!set.buffer.empty()) sink.Lines(set.buffer);
    }
    Install(fd, newest->first, newest->second);
  }
  CheckFile(sink);
}

void LogFollower::CheckFile(FollowSink& sink) {
  if (current_.fd < 0) return;
  struct stat st {};
  if (::stat(current_.path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
      (st.st_dev != current_.dev || st.st_ino != current_.ino)) {
    const int fd = OpenForReading(current_.path);
    if (fd >= 0) {
      // Lines that reached the old file before it was replaced are still new.
      FinishLog(sink, /*completeLastLine=*/false);
      Install(fd, current_.path, folder_ ? HeaderOfFile(current_.path) : LogHeader{});
      sink.Event({FollowEvent::Kind::kReplaced, current_.path});
    }
  }
  if (::fstat(current_.fd, &st) != 0) return;
  const auto size = static_cast<std::uint64_t>(st.st_size);
  if (size < current_.offset || (size > current_.offset && !LastReadStands())) {
    pending_.clear();
    lastRead_.clear();
    current_.offset = 0;
    sink.Event({FollowEvent::Kind::kShrunk, current_.path});
  }
  ReadNew(sink, st.st_size);
}

bool LogFollower::LastReadStands() const {
  if (lastRead_.empty()) return true;
  char now[kLastReadBytes];
  const ssize_t n = ::pread(current_.fd, now, lastRead_.size(), static_cast<off_t>(current_.offset - lastRead_.size()));
  return n == static_cast<ssize_t>(lastRead_.size()) && std::memcmp(now, lastRead_.data(), lastRead_.size()) == 0;
}

void LogFollower::CheckFolder(FollowSink& sink) {
  if (inotify_ < 0) folderChanged_ = true;
  if (!folderChanged_) return;
  folderChanged_ = false;
  const auto newest = NewestInFolder();
  if (!newest || newest->first == current_.path) return;
  // A log whose header went missing gives way to any log that has one.
  if (current_.fd >= 0 && current_.header.valid &&
      LogSetPlaceOf(newest->second, newest->first) <= LogSetPlaceOf(current_.header, current_.path))
    return;
  const int fd = OpenForReading(newest->first);
  if (fd < 0) {
    folderChanged_ = true;
    return;
  }
  // The log left behind is over: its last line is ended as a set ends it.
  if (current_.fd >= 0) FinishLog(sink, /*completeLastLine=*/true);
  Install(fd, newest->first, newest->second);
  sink.Event({FollowEvent::Kind::kNextLog, current_.path});
}

void LogFollower::Install(int fd, const std::string& path, const LogHeader& header) {
  struct stat st {};
  ::fstat(fd, &st);
  if (current_.fd >= 0) ::close(current_.fd);
  current_ = Followed{path, fd, st.st_dev, st.st_ino, header, 0};
  pending_.clear();
  lastRead_.clear();
  WatchFile();
}

void LogFollower::ReadNew(FollowSink& sink, off_t upTo) {
  const auto end = static_cast<std::uint64_t>(std::max<off_t>(upTo, 0));
  while (current_.offset < end) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kReadBytes, end - current_.offset));
    const std::size_t old = pending_.size();
    pending_.resize(old + want);
    const ssize_t n = ::pread(current_.fd, pending_.data() + old, want, static_cast<off_t>(current_.offset));
    if (n < 0 && errno == EINTR) {
      pending_.resize(old);
      continue;
    }
    if (n <= 0) {
      pending_.resize(old);
      break;
    }
    pending_.resize(old + static_cast<std::size_t>(n));
    current_.offset += static_cast<std::uint64_t>(n);
    const std::size_t keep = std::min<std::size_t>(kLastReadBytes, static_cast<std::size_t>(n));
    lastRead_.append(pending_, pending_.size() - keep, keep);
    if (lastRead_.size() > kLastReadBytes) lastRead_.erase(0, lastRead_.size() - kLastReadBytes);
    // Only the new bytes can hold the last line feed: the rest waited for one.
    const void* lastFeed = ::memrchr(pending_.data() + old, '\n', static_cast<std::size_t>(n));
    if (lastFeed == nullptr) continue;
    const std::size_t complete = static_cast<const char*>(lastFeed) - pending_.data() + 1;
    sink.Lines(std::string_view(pending_).substr(0, complete));
    pending_.erase(0, complete);
  }
}

void LogFollower::FinishLog(FollowSink& sink, bool completeLastLine) {
  struct stat st {};
  if (::fstat(current_.fd, &st) == 0 && static_cast<std::uint64_t>(st.st_size) >= current_.offset)
    ReadNew(sink, st.st_size);
  if (completeLastLine && !pending_.empty()) {
    pending_.push_back('\n');
    sink.Lines(pending_);
  }
  pending_.clear();
}

std::optional<std::pair<std::string, LogHeader>> LogFollower::NewestInFolder() {
  LogPaths paths;
  if (ExpandLogArguments({path_}, paths)) return std::nullopt;
  std::map<std::string, Seen> now;
  for (const std::string& path : paths.files) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    Seen seen{st.st_dev, st.st_ino, st.st_size, {}};
    const auto before = seen_.find(path);
    // A header once found stays while the file only grows; a file without one
    // is looked at again when its size changes.
    if (before != seen_.end() && before->second.dev == seen.dev && before->second.ino == seen.ino &&
        (before->second.size == seen.size || (before->second.header.valid && before->second.size <= seen.size)))
      seen.header = before->second.header;
    else
      seen.header = HeaderOfFile(path);
    now.emplace(path, std::move(seen));
  }
  seen_ = std::move(now);
  const std::pair<const std::string, Seen>* newest = nullptr;
  for (const auto& entry : seen_) {
    if (!entry.second.header.valid) continue;
    if (newest == nullptr ||
        LogSetPlaceOf(newest->second.header, newest->first) < LogSetPlaceOf(entry.second.header, entry.first))
      newest = &entry;
  }
  if (newest == nullptr) return std::nullopt;
  return std::make_pair(newest->first, newest->second.header);
}

void LogFollower::DrainNotices() {
  if (inotify_ < 0) return;
  alignas(inotify_event) char buffer[16 << 10];
  const std::string currentName = FileNameOf(current_.path);
  for (;;) {
    const ssize_t n = ::read(inotify_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      if (!folder_) continue;  // a file's step always looks at its path
      if (event->mask & IN_Q_OVERFLOW) {
        folderChanged_ = true;
      } else if (event->wd == folderWatch_ && event->len > 0) {
        // The followed log growing is no news about the folder.
        const bool followedGrew = (event->mask & (IN_CREATE | IN_MOVED_TO)) == 0 && current_.fd >= 0 &&
                                  std::strcmp(event->name, currentName.c_str()) == 0;
        if (!followedGrew) folderChanged_ = true;
      }
    }
  }
}

void LogFollower::WatchFile() {
  // In a folder every file is watched through the folder.
  if (inotify_ < 0 || folder_) return;
  if (fileWatch_ >= 0) ::inotify_rm_watch(inotify_, fileWatch_);
  fileWatch_ = ::inotify_add_watch(inotify_, current_.path.c_str(), kFileEvents);
}

WaitResult LogFollower::Wait(std::chrono::milliseconds timeout) {
  long long ms = timeout.count() < 0 ? -1 : timeout.count();
  const bool looking = inotify_ < 0;
  if (looking && (ms < 0 || ms >= options_.pollInterval.count())) ms = options_.pollInterval.count();
  pollfd waits[2] = {{wake_, POLLIN, 0}, {inotify_, POLLIN, 0}};
  const int ready = ::poll(waits, looking ? 1 : 2, static_cast<int>(std::min<long long>(ms, 1LL << 30)));
  if (ready > 0 && (waits[0].revents & POLLIN)) return WaitResult::kStopped;
  if (ready != 0) return WaitResult::kWoken;  // a change, or a signal: look anyway
  // Without inotify the end of each interval is the time to look.
  return looking && ms == options_.pollInterval.count() ? WaitResult::kWoken : WaitResult::kTimedOut;
}

void LogFollower::RequestStop() noexcept {
  const std::uint64_t one = 1;
  // Fails only when the counter is full: a stop is requested already.
  [[maybe_unused]] const ssize_t n = ::write(wake_, &one, sizeof one);
}

bool LogFollower::StopRequested() const {
  pollfd wait{wake_, POLLIN, 0};
  return ::poll(&wait, 1, 0) > 0 && (wait.revents & POLLIN);
}

}  // namespace quillet::live
