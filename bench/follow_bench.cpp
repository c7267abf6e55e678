// The follower's latency: a writer appends one log line at a time; a thread
// blocked in Wait takes it with Poll. Measures the time from the append (the
// write call's start) to the line handed out, for each line.
//
//   follow_bench [--appends N] [--look]   (default 5000; --look: no inotify,
//                                          a look every 250 ms, use ~40 appends)
//
// Prints the median, the 99th percentile and the worst latency.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "live/log_follower.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Counts the lines handed out and notes when each came.
struct Arrivals : quillet::live::FollowSink {
  std::vector<Clock::time_point> at;
  std::atomic<long> count{0};
  void Lines(std::string_view bytes) override {
    const auto now = Clock::now();
    const long lines = static_cast<long>(std::count(bytes.begin(), bytes.end(), '\n'));
    for (long i = 0; i < lines; ++i) at.push_back(now);
    count.fetch_add(lines);
    count.notify_all();
  }
  void Event(const quillet::live::FollowEvent&) override {}
};

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
  long appends = 5000;
  bool look = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--appends") == 0 && i + 1 < argc) appends = std::atol(argv[++i]);
    if (std::strcmp(argv[i], "--look") == 0) look = true;
  }

  const fs::path folder = fs::temp_directory_path() / ("quillet-follow-bench-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const std::string path = (folder / "L1018000.log").string();
  const int out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
  const std::string header =
      "L 10/18/2026 - 20:15:00: Log file started (file \"logs/L1018000.log\") (game \"cstrike\")\n";
  if (out < 0 || ::write(out, header.data(), header.size()) != static_cast<ssize_t>(header.size())) {
    std::perror("follow_bench");
    return 1;
  }

  quillet::live::FollowOptions options;
  options.useInotify = !look;
  std::string error;
  auto follower = quillet::live::LogFollower::Open(path, options, error);
  if (!follower) {
    std::fprintf(stderr, "follow_bench: %s\n", error.c_str());
    return 1;
  }
  Arrivals arrivals;
  follower->Poll(arrivals);  // the header
  arrivals.at.reserve(static_cast<std::size_t>(appends) + 1);
  std::thread reader([&] {
    while (follower->Wait(std::chrono::seconds(10)) != quillet::live::WaitResult::kStopped) follower->Poll(arrivals);
  });

  std::vector<Clock::time_point> sent;
  sent.reserve(static_cast<std::size_t>(appends));
  for (long n = 0; n < appends; ++n) {
    const std::string line = "L 10/18/2026 - 20:15:42: \"Player" + std::to_string(n % 32) + "<" +
                             std::to_string(n % 32 + 2) + "><STEAM_0:1:" + std::to_string(1000000 + n % 32) +
                             "><CT>\" say \"line " + std::to_string(n) + " of the follow, a usual chat line\"\n";
    const long before = arrivals.count.load();
    sent.push_back(Clock::now());
    if (::write(out, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
      std::perror("follow_bench");
      return 1;
    }
    // One line at a time: the next append waits for this one to arrive.
    for (long now = before; now < before + 1; now = arrivals.count.load()) arrivals.count.wait(now);
  }
  follower->RequestStop();
  reader.join();
  ::close(out);
  fs::remove_all(folder);

  std::vector<double> latency;
  for (long n = 0; n < appends; ++n) latency.push_back(Micros(arrivals.at[static_cast<std::size_t>(n) + 1] - sent[n]));
  std::sort(latency.begin(), latency.end());
  const auto percentile = [&](double p) {
    return latency[std::min(latency.size() - 1, static_cast<std::size_t>(p * static_cast<double>(latency.size())))];
  };
  std::printf("follow_bench: %ld appends, %s: latency median %.0f us, 99th percentile %.0f us, worst %.0f us\n",
              appends, look ? "looking every 250 ms" : "inotify", percentile(0.5), percentile(0.99), latency.back());
  return 0;
}
