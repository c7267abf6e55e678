// The main window's "Follow": the loaded log kept in step with its file (or
// with its folder, for a set) as the server writes on. Each step reads only
// the bytes appended since the last one and adds their complete lines to the
// state's log; the first step checks that the log on disk still begins with
// the log as it was loaded. A step runs on a change the file system tells of,
// or on a timer tick should a change go untold.
#pragma once

#include <QObject>
#include <QString>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "app/app_state.h"
#include "live/log_follower.h"
#include "reports/player_finder.h"

class QFileSystemWatcher;
class QTimer;

namespace quillet::app {

class LogFollowing : public QObject, private live::FollowSink {
  Q_OBJECT
 public:
  // How often a step runs when no change is told.
  static constexpr int kTickMs = 1000;

  // Follows `path` (a log file, or the folder of a set) for `state`, whose log
  // holds it as loaded. `busy` says when a scan is reading the log: the step
  // waits for the next change or tick. Null, with the reason in `error`,
  // when `path` cannot be followed.
  static std::unique_ptr<LogFollowing> Start(AppState& state, const std::string& path, std::function<bool()> busy,
                                             QString& error);
  ~LogFollowing() override;

  // Reads what is new and tells of it (grew or startedAnew).
  void Step();

  // The players of the log as followed so far.
  const PlayerList& players() const { return finder_.players(); }

 signals:
  // The state's log holds new complete lines from the byte index `from` on.
  void grew(std::size_t from);
  // The state's log is the followed log read again from its start (it shrank,
  // was replaced, or no longer begins as it did when loaded); `why` says so.
  void startedAnew(const QString& why);

 private:
  LogFollowing(AppState& state, std::string path, std::unique_ptr<live::LogFollower> follower,
               std::function<bool()> busy);
  void Lines(std::string_view bytes) override;
  void Event(const live::FollowEvent& event) override;
  // The log from byte `keep` on is read again, for the reason `why`.
  void ReadAnew(std::size_t keep, const QString& why);
  void LoadedLogChanged();
  void Watch();

  AppState& state_;
  std::string path_;  // as given: the file or the folder
  std::unique_ptr<live::LogFollower> follower_;
  std::function<bool()> busy_;
  GrowingLogFinder finder_;
  QFileSystemWatcher* watcher_;
  QTimer* tick_;
  bool started_ = false;
  // The first step compares what it reads with the log as loaded: the loaded
  // bytes, and how many of them the file has been seen to hold.
  std::size_t loaded_ = 0;
  std::size_t confirmed_ = 0;
  bool comparing_ = true;
  bool anew_ = false;  // the step reads the log from its start
  QString why_;
};

}  // namespace quillet::app
