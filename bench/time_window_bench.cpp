// The time window over a big generated log: the order check side by side,
// the scan, and the bisection that a log in time order allows.
//
//   QUILLET_BENCH_LOG=bench/data/200M.log build/bench/bench/time_window_bench
//
// The window is the middle third of the log's time span.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <string_view>

#include "bench_log.h"
#include "logio/time_window.h"

namespace {

using quillet::bench::BenchLog;
using quillet::bench::RunOverLog;

quillet::TimeWindow MiddleThird(const std::string& text) {
  // The log's first and last times, read from its first and last timed lines.
  quillet::TimeWindow window;
  const auto first = quillet::LineTime(text);
  std::optional<quillet::LogTime> lastTime;
  for (std::size_t end = text.size(); !lastTime && end > 0;) {
    const std::size_t lf = end >= 2 ? text.rfind('\n', end - 2) : std::string::npos;
    const std::size_t start = lf == std::string::npos ? 0 : lf + 1;
    lastTime = quillet::LineTime(std::string_view(text).substr(start));
    end = start;
  }
  if (!first || !lastTime) return window;
  // Times as numbers are not evenly spaced, but the window only needs to
  // lie inside the span: a third of the way in each way by the number.
  window.since = *first + (*lastTime - *first) / 3;
  window.until = *first + (*lastTime - *first) * 2 / 3;
  return window;
}

void OrderCheck(benchmark::State& state) {
  bool inOrder = false;
  RunOverLog(state, [&](const std::string& text) {
    const auto threads = static_cast<std::size_t>(state.range(0));
    inOrder = quillet::TimedLinesInOrder(text, threads == 0 ? quillet::ProcessorsToUse() : threads);
    benchmark::DoNotOptimize(inOrder);
  });
  state.counters["in_order"] = inOrder ? 1 : 0;
}

// The bytes of the window's pieces, each found by `cut`.
template <typename Cut>
void Window(benchmark::State& state, Cut cut) {
  const quillet::TimeWindow window = MiddleThird(BenchLog());
  std::size_t kept = 0;
  RunOverLog(state, [&](const std::string& text) {
    kept = 0;
    for (const std::string_view piece : cut(text, window)) kept += piece.size();
    benchmark::DoNotOptimize(kept);
  });
  state.counters["kept_bytes"] = static_cast<double>(kept);
}

void WindowByScan(benchmark::State& state) { Window(state, quillet::TimeWindowPieces); }
void WindowByBisection(benchmark::State& state) { Window(state, quillet::TimeWindowPiecesInOrder); }

}  // namespace

BENCHMARK(OrderCheck)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WindowByScan)->Unit(benchmark::kMillisecond);
BENCHMARK(WindowByBisection)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
