// The case-insensitive search, the exact search and the player finder over a
// big generated log.
//
//   QUILLET_BENCH_LOG=bench/data/200M.log build/bench/bench/search_bench
//
// (bench/run.sh makes the logs; bench/README.md tells how to run this.)
#include <benchmark/benchmark.h>

#include <string>

#include "bench_log.h"
#include "reports/player_finder.h"
#include "text/log_view.h"

namespace {

using quillet::bench::RunOverLog;

// Every occurrence, as the scans visit them: the next search starts one
// character after the last hit.
void CountNoCase(benchmark::State& state, const char* phrase) {
  const quillet::NoCaseNeedle needle(phrase);
  std::int64_t hits = 0;
  const bool ran = RunOverLog(state, [&](const std::string& text) {
    const quillet::LogView buf(text);
    hits = 0;
    for (quillet::Pos p = buf.FindNoCase(needle, 1); p != 0; p = buf.FindNoCase(needle, p + 1)) ++hits;
    benchmark::DoNotOptimize(hits);
  });
  if (ran) state.counters["hits"] = static_cast<double>(hits);
}

void CountExact(benchmark::State& state, const char* phrase) {
  std::int64_t hits = 0;
  const bool ran = RunOverLog(state, [&](const std::string& text) {
    const quillet::LogView buf(text);
    hits = 0;
    for (quillet::Pos p = buf.Find(phrase, 1); p != 0; p = buf.Find(phrase, p + 1)) ++hits;
    benchmark::DoNotOptimize(hits);
  });
  if (ran) state.counters["hits"] = static_cast<double>(hits);
}

void FindPlayersBench(benchmark::State& state) {
  std::size_t players = 0;
  const bool ran = RunOverLog(state, [&](const std::string& text) {
    quillet::PlayerList list;
    quillet::FindPlayers(quillet::LogView(text), list);
    players = list.size();
    benchmark::DoNotOptimize(players);
  });
  if (ran) state.counters["players"] = static_cast<double>(players);
}

BENCHMARK_CAPTURE(CountNoCase, killed, " killed ")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(CountNoCase, say, "say")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(CountNoCase, log_file_started, "Log file started")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(CountNoCase, amx_psay, "amx_psay")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(CountExact, killed, " killed ")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(FindPlayersBench)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
