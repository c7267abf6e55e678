// --follow: a report printed for what the log holds, then line by line as
// the log grows, until SIGINT or SIGTERM.
#include <signal.h>

#include <atomic>
#include <chrono>
#include <string>
#include <utility>

#include "cli/cli.h"
#include "live/log_follower.h"

namespace quillet::cli {

namespace {

std::atomic<live::LogFollower*> g_stopping{nullptr};

extern "C" void StopFollowing(int) {
  if (live::LogFollower* follower = g_stopping.load()) follower->RequestStop();
}

// SIGINT and SIGTERM stop `follower` while this lives; the handlers before it
// come back after.
class StopOnSignals {
 public:
  explicit StopOnSignals(live::LogFollower& follower) {
    g_stopping.store(&follower);
    struct sigaction action {};
    action.sa_handler = StopFollowing;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &oldInt_);
    sigaction(SIGTERM, &action, &oldTerm_);
  }
  ~StopOnSignals() {
    sigaction(SIGINT, &oldInt_, nullptr);
    sigaction(SIGTERM, &oldTerm_, nullptr);
    g_stopping.store(nullptr);
  }
  StopOnSignals(const StopOnSignals&) = delete;
  StopOnSignals& operator=(const StopOnSignals&) = delete;

 private:
  struct sigaction oldInt_ {};
  struct sigaction oldTerm_ {};
};

// Gathers a step's lines and hands them to the report in order: the lines
// before a restart go to the report of the log they came from.
class ReportSink : public live::FollowSink {
 public:
  ReportSink(FollowedReport& report, Io io) : report_(report), io_(io) {}
  void Lines(std::string_view bytes) override { lines_.append(bytes); }
  void Event(const live::FollowEvent& event) override {
    Flush();
    using Kind = live::FollowEvent::Kind;
    if (event.kind == Kind::kNextLog) return;  // the set goes on
    io_.err << "quillet-cli: " << event.path << (event.kind == Kind::kShrunk ? " shrank" : " was replaced")
            << "; reading it again from its start\n";
    io_.err.flush();
    report_.Restart();
  }
  // Prints the report lines of the lines gathered so far.
  void Flush() {
    if (lines_.empty()) return;
    found_.clear();
    report_.Add(lines_, found_);
    lines_.clear();
    PrintLines(io_.out, found_);
  }

 private:
  FollowedReport& report_;
  Io io_;
  std::string lines_;
  quillet::Lines found_;
};

}  // namespace

int FollowLog(const LogChoice& logs, Io io, FollowedReport& report) {
  if (logs.paths.size() != 1 || logs.window) {
    return UsageError(io, "--follow takes one LOG (a file or a folder) and no --since or --until");
  }
  std::string error;
  const std::unique_ptr<live::LogFollower> follower = live::LogFollower::Open(logs.paths[0], {}, error);
  if (!follower) {
    io.err << "quillet-cli: " << error << "\n";
    return 2;
  }
  const StopOnSignals stop(*follower);
  ReportSink sink(report, io);
  // The wait is woken by a change or a stop; the timeout only bounds a wake missed.
  constexpr std::chrono::seconds kLongestWait{1};
  do {
    follower->Poll(sink);
    sink.Flush();
    io.out.flush();
  } while (follower->Wait(kLongestWait) != live::WaitResult::kStopped);
  io.out.flush();
  return 0;
}

ScanFollowed::ScanFollowed(HitScan scan) : scan_(std::move(scan)) {}

void ScanFollowed::Add(std::string_view lines, Lines& out) { out = RunHitScan(LogView(lines), scan_); }

}  // namespace quillet::cli
