// The case-insensitive search and the player finder over a big generated log.
//
//   QUILLET_BENCH_LOG=bench/data/200M.log build/bench/bench/search_bench
//
// (bench/compare_search.sh makes the log, builds, and runs this beside ripgrep.)
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "logio/file_io.h"
#include "reports/player_finder.h"
#include "shell/text.h"

namespace {

const std::string& BenchLog() {
  static const std::string text = [] {
    std::string t;
    const char* path = std::getenv("QUILLET_BENCH_LOG");
    if (path == nullptr || !quillet::LoadTextFile(t, path, false)) {
      std::cerr << "search_bench: set QUILLET_BENCH_LOG to a readable log (tools/genlog.py --size 200M)\n";
    }
    return t;
  }();
  return text;
}

// Every occurrence, as the scans visit them: the next search starts one
// character after the last hit.
void CountNoCase(benchmark::State& state, const char* phrase) {
  const std::string& text = BenchLog();
  if (text.empty()) {
    state.SkipWithError("no log: set QUILLET_BENCH_LOG");
    return;
  }
  const quillet::LogView buf(text);
  const quillet::NoCaseNeedle needle(phrase);
  std::int64_t hits = 0;
  for (auto _ : state) {
    hits = 0;
    for (quillet::Pos p = buf.FindNoCase(needle, 1); p != 0; p = buf.FindNoCase(needle, p + 1)) ++hits;
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hits"] = static_cast<double>(hits);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

void CountExact(benchmark::State& state, const char* phrase) {
  const std::string& text = BenchLog();
  if (text.empty()) {
    state.SkipWithError("no log: set QUILLET_BENCH_LOG");
    return;
  }
  const quillet::LogView buf(text);
  std::int64_t hits = 0;
  for (auto _ : state) {
    hits = 0;
    for (quillet::Pos p = buf.Find(phrase, 1); p != 0; p = buf.Find(phrase, p + 1)) ++hits;
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hits"] = static_cast<double>(hits);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

void FindPlayersBench(benchmark::State& state) {
  const std::string& text = BenchLog();
  if (text.empty()) {
    state.SkipWithError("no log: set QUILLET_BENCH_LOG");
    return;
  }
  const quillet::LogView buf(text);
  std::size_t players = 0;
  for (auto _ : state) {
    quillet::PlayerList list;
    quillet::FindPlayers(buf, list);
    players = list.size();
    benchmark::DoNotOptimize(players);
  }
  state.counters["players"] = static_cast<double>(players);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

BENCHMARK_CAPTURE(CountNoCase, killed, " killed ")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(CountNoCase, say, "say")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(CountNoCase, log_file_started, "Log file started")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(CountNoCase, amx_psay, "amx_psay")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(CountExact, killed, " killed ")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(FindPlayersBench)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
