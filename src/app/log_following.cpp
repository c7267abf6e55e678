#include "app/log_following.h"

#include <QFile>
#include <QFileSystemWatcher>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <string_view>
#include <utility>

namespace quillet::app {
namespace {

QString Q(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

QString NameOf(const std::string& path) { return Q(std::filesystem::path(path).filename().string()); }

// Hands `lines` to the finder a stretch of whole lines at a time, so that it
// never holds a copy of a whole log.
void FeedInStretches(GrowingLogFinder& finder, std::string_view lines) {
  constexpr std::size_t kStretch = std::size_t{1} << 20;
  while (!lines.empty()) {
    std::size_t end = lines.size();
    if (end > kStretch) {
      const std::size_t feed = lines.find('\n', kStretch);
      if (feed != std::string_view::npos) end = feed + 1;
    }
    finder.Add(lines.substr(0, end));
    lines.remove_prefix(end);
  }
}

}  // namespace

std::unique_ptr<LogFollowing> LogFollowing::Start(AppState& state, const std::string& path, std::function<bool()> busy,
                                                  QString& error) {
  std::string reason;
  std::unique_ptr<live::LogFollower> follower = live::LogFollower::Open(path, {}, reason);
  if (!follower) {
    error = QStringLiteral("Cannot follow \"%1\": %2").arg(Q(path), Q(reason));
    return nullptr;
  }
  return std::unique_ptr<LogFollowing>(new LogFollowing(state, path, std::move(follower), std::move(busy)));
}

LogFollowing::LogFollowing(AppState& state, std::string path, std::unique_ptr<live::LogFollower> follower,
                           std::function<bool()> busy)
    : state_(state),
      path_(std::move(path)),
      follower_(std::move(follower)),
      busy_(std::move(busy)),
      watcher_(new QFileSystemWatcher(this)),
      tick_(new QTimer(this)),
      loaded_(state.Buffer().size()) {
  connect(watcher_, &QFileSystemWatcher::fileChanged, this, &LogFollowing::Step);
  connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &LogFollowing::Step);
  connect(tick_, &QTimer::timeout, this, &LogFollowing::Step);
  tick_->start(kTickMs);
}

LogFollowing::~LogFollowing() = default;

void LogFollowing::Step() {
  // A scan reading the log lets events in between its steps: the log stays
  // as it is until the scan is over.
  if (busy_ && busy_()) return;
  const bool first = !started_;
  started_ = true;
  const std::size_t from = state_.Buffer().size();
  follower_->Poll(*this);
  if (first) {
    // Loaded bytes the file does not hold as complete lines (a last line still
    // partial, or the file cut since): the log is what the file holds.
    if (comparing_ && confirmed_ < loaded_) LoadedLogChanged();
    comparing_ = false;
  }
  Watch();
  const std::string& log = state_.Buffer();
  if (anew_) {
    anew_ = false;
    finder_.Restart();
    FeedInStretches(finder_, log);
    emit startedAnew(why_);
    return;
  }
  // The finder reads the whole log once, at the first step.
  FeedInStretches(finder_, std::string_view(log).substr(first ? 0 : from));
  if (log.size() > from) emit grew(from);
}

void LogFollowing::Lines(std::string_view bytes) {
  if (comparing_) {
    const std::string& log = state_.Buffer();
    const std::size_t n = std::min(bytes.size(), loaded_ - confirmed_);
    // Lines past the loaded log are new only where it ended with a line feed.
    const bool endsLine = loaded_ == 0 || log[loaded_ - 1] == '\n';
    if (log.compare(confirmed_, n, bytes.data(), n) != 0 || (n < bytes.size() && !endsLine)) {
      LoadedLogChanged();
    } else {
      confirmed_ += n;
      bytes.remove_prefix(n);
      if (bytes.empty()) return;
      comparing_ = false;
    }
  }
  state_.AppendToBuffer(bytes);
}

void LogFollowing::Event(const live::FollowEvent& event) {
  using Kind = live::FollowEvent::Kind;
  if (event.kind == Kind::kNextLog) return;  // the set goes on
  ReadAnew(0, event.kind == Kind::kShrunk ? QStringLiteral("%1 shrank").arg(NameOf(event.path))
                                          : QStringLiteral("%1 was replaced").arg(NameOf(event.path)));
}

void LogFollowing::LoadedLogChanged() {
  // What the file holds and the log agree on stays; the rest is read from the file.
  ReadAnew(confirmed_, QStringLiteral("%1 changed since it was loaded").arg(NameOf(follower_->CurrentPath())));
}

void LogFollowing::ReadAnew(std::size_t keep, const QString& why) {
  state_.CutBufferTo(keep);
  comparing_ = false;
  anew_ = true;
  why_ = why;
}

void LogFollowing::Watch() {
  // The folder tells of files that come and go, the file of its growth; a file
  // replaced or removed drops out of the watch and is watched again by its path.
  std::filesystem::path followed(path_);
  QStringList paths{Q(path_), Q(follower_->CurrentPath())};
  if (!std::filesystem::is_directory(followed) && followed.has_parent_path()) {
    paths << Q(followed.parent_path().string());
  }
  paths.removeAll(QString());
  const QStringList watched = watcher_->files() + watcher_->directories();
  for (const QString& path : paths) {
    if (!watched.contains(path)) watcher_->addPath(path);
  }
}

}  // namespace quillet::app
