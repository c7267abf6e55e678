// Follows a growing log, or the newest log of a folder, and hands out each
// complete new line once, in order. The step (Poll) is apart from the wait
// (Wait), so a caller can drive it step by step.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "logio/header.h"

namespace quillet::live {

// Something that happened to the followed log between two lines.
struct FollowEvent {
  enum class Kind {
    kShrunk,    // the file grew shorter, or the last bytes read changed (it was
                // cut and written again): it is read again from its start
    kReplaced,  // another file took its path: that one is read from its start
    kNextLog,   // a newer log appeared in the folder: it is read from its start
  };
  Kind kind;
  std::string path;  // the file read from here on
};

// Receives what a step finds, in the log's order.
class FollowSink {
 public:
  virtual ~FollowSink() = default;
  // Complete lines, each ended by its line feed (a CR before it is kept); one
  // step may hand them out in several calls.
  virtual void Lines(std::string_view bytes) = 0;
  // Lines after a kShrunk or kReplaced start a log anew (what was handed out
  // before no longer stands in the file); after kNextLog they continue the set.
  virtual void Event(const FollowEvent& event) = 0;
};

struct FollowOptions {
  // Without inotify (or when it cannot be had) Wait looks at the files this often.
  std::chrono::milliseconds pollInterval{250};
  bool useInotify = true;
};

enum class WaitResult { kWoken, kTimedOut, kStopped };

// Poll and Wait are called from one thread; RequestStop from any.
class LogFollower {
 public:
  // Follows `path`, a regular file or a folder; null (and the reason in
  // `error`) when it is neither. A folder need not hold a log yet.
  static std::unique_ptr<LogFollower> Open(const std::string& path, const FollowOptions& options, std::string& error);
  ~LogFollower();
  LogFollower(const LogFollower&) = delete;
  LogFollower& operator=(const LogFollower&) = delete;

  // Hands `sink` what is new since the last step. The first step hands out
  // what the log holds now: a file's complete lines; for a folder, its logs
  // joined as a log set joins them (each older log whole, ending with a line
  // feed) and then the newest log's complete lines. A partial last line waits
  // for its line feed, except that the last line of a log the folder has moved
  // on from gets one, as in a set. Of the followed log it reads only the
  // bytes not read before, up to its size when the step began (and the last
  // few bytes read, to see that they still stand); of a folder's other logs,
  // the head of a new or changed one for its header.
  void Poll(FollowSink& sink);

  // Blocks until a file may have changed, `timeout` passes, or a stop is
  // requested. It never consumes a change: call Poll after it returns.
  WaitResult Wait(std::chrono::milliseconds timeout);

  // Makes Wait return kStopped, now and from then on. Safe from a signal
  // handler and from another thread.
  void RequestStop() noexcept;
  bool StopRequested() const;

  // The file followed ("" in a folder without a log yet) and whether changes
  // come from inotify (else from looking every pollInterval).
  const std::string& CurrentPath() const { return current_.path; }
  bool UsesInotify() const { return inotify_ >= 0; }

 private:
  struct Followed {
    std::string path;
    int fd = -1;
    dev_t dev = 0;
    ino_t ino = 0;
    LogHeader header;          // a folder's log: the header that placed it
    std::uint64_t offset = 0;  // the bytes read so far
  };
  // What a folder's file was last seen as: a header check reads it again only
  // when its identity or size changes.
  struct Seen {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = -1;
    LogHeader header;
  };

  LogFollower() = default;
  void FirstStep(FollowSink& sink);
  void CheckFile(FollowSink& sink);
  void CheckFolder(FollowSink& sink);
  // Makes the open `fd` the followed file, read from its start.
  void Install(int fd, const std::string& path, const LogHeader& header);
  void ReadNew(FollowSink& sink, off_t upTo);
  void FinishLog(FollowSink& sink, bool completeLastLine);
  // Whether the file still holds the last bytes read where they were read.
  bool LastReadStands() const;
  // Reads what inotify has told, marking a folder to be listed again.
  void DrainNotices();
  void WatchFile();
  // The newest log of the folder by its place in a set; nullopt when none.
  std::optional<std::pair<std::string, LogHeader>> NewestInFolder();

  std::string path_;  // as given
  bool folder_ = false;
  FollowOptions options_;
  bool started_ = false;
  Followed current_;
  std::string pending_;  // a partial last line, waiting for its line feed
  // The last bytes read (up to kLastReadBytes), to tell a file cut and
  // written again past the point read.
  static constexpr std::size_t kLastReadBytes = 32;
  std::string lastRead_;
  std::map<std::string, Seen> seen_;
  int inotify_ = -1;
  int folderWatch_ = -1;
  int fileWatch_ = -1;
  bool folderChanged_ = true;  // a folder entry may have changed: list it again
  int wake_ = -1;              // an eventfd: RequestStop writes to it
};

}  // namespace quillet::live
