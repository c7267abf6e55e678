// The chat decoder and the AMX chat scan over a big generated log.
//
//   QUILLET_BENCH_LOG=bench/data/200M.log build/bench/bench/chat_bench
//
// (bench/run.sh runs the command-line tool beside ripgrep.)
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "chat/chat.h"
#include "logio/file_io.h"
#include "reports/player_finder.h"

namespace {

// Loads the log only on the first call, through a function-local static. If the variable is unset
// or the read fails, it prints a hint and returns an empty string, which each benchmark takes as
// the signal to skip.
const std::string& BenchLog() {
  static const std::string text = [] {
    std::string t;
    const char* path = std::getenv("QUILLET_BENCH_LOG");
    if (path == nullptr || !quillet::LoadTextFile(t, path, false)) {
      std::cerr << "chat_bench: set QUILLET_BENCH_LOG to a readable log (tools/genlog.py --size 200M)\n";
    }
    return t;
  }();
  return text;
}

void DecodeChatAll(benchmark::State& state) {
  const std::string& text = BenchLog();
  if (text.empty()) {
    state.SkipWithError("no log: set QUILLET_BENCH_LOG");
    return;
  }
  // The players are found once, outside the timed loop, and all of them are selected, so each
  // iteration times only the decoding.
  const quillet::LogView buf(text);
  quillet::PlayerList players;
  quillet::FindPlayers(buf, players);
  players.SelectAll();
  const quillet::ChatFilters filters;
  // Kept outside the loop so the counter after it can report the size left by the last iteration.
  std::vector<std::string> lines;
  for (auto _ : state) {
    // A fresh view each time, as each command reads the log anew.
    const quillet::LogView view(text);
    quillet::DecodeChat(view, players, filters, lines, quillet::NoProgress());
    benchmark::DoNotOptimize(lines.data());
  }
  state.counters["lines"] = static_cast<double>(lines.size());
  // Counts the whole log once per iteration, so the report reads as log throughput: a 200 MB log
  // run 10 times counts 2000 MB.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(DecodeChatAll)->Unit(benchmark::kMillisecond);

void AmxChat(benchmark::State& state) {
  const std::string& text = BenchLog();
  if (text.empty()) {
    state.SkipWithError("no log: set QUILLET_BENCH_LOG");
    return;
  }
  // Holds the last iteration's line count, since each iteration's vector goes out of scope at the
  // end of its loop body.
  std::size_t count = 0;
  for (auto _ : state) {
    const quillet::LogView view(text);
    const std::vector<std::string> lines = quillet::ScanAmxChat(view, quillet::NoProgress());
    count = lines.size();
    benchmark::DoNotOptimize(lines.data());
  }
  state.counters["lines"] = static_cast<double>(count);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(AmxChat)->Unit(benchmark::kMillisecond);

}  // namespace

// Supplies main, which parses the benchmark flags and runs both registered benchmarks.
BENCHMARK_MAIN();
