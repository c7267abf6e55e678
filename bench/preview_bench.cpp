// The browser's preview and word search over a big generated log.
//
//   QUILLET_BENCH_LOG=bench/data/200M.log build/bench/bench/preview_bench
//
// (bench/run.sh runs the command-line tool beside ripgrep; bench/README.md tells how to run this.)
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "logio/file_io.h"
#include "preview/preview.h"

namespace {

const char* BenchPath() {
  const char* path = std::getenv("QUILLET_BENCH_LOG");
  return path == nullptr ? "" : path;
}

const std::string& BenchLog() {
  static const std::string text = [] {
    std::string t;
    if (!quillet::LoadTextFile(t, BenchPath(), false)) {
      std::cerr << "preview_bench: set QUILLET_BENCH_LOG to a readable log (tools/genlog.py --size 200M)\n";
    }
    return t;
  }();
  return text;
}

// The 13 steps on the log already in memory; `word` empty skips step 13.
void Preview(benchmark::State& state, const char* word, quillet::SearchMode mode) {
  const std::string& text = BenchLog();
  if (text.empty()) {
    state.SkipWithError("no log: set QUILLET_BENCH_LOG");
    return;
  }
  for (auto _ : state) {
    const quillet::LogView buf(text);
    quillet::PreviewResult r = quillet::PreviewLog(buf, word, mode, quillet::NoProgress());
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

// The word search on its own, for a word that passes nowhere: every
// occurrence is tested and the whole log is searched.
void Search(benchmark::State& state, const char* word, int mode) {
  const std::string& text = BenchLog();
  if (text.empty()) {
    state.SkipWithError("no log: set QUILLET_BENCH_LOG");
    return;
  }
  std::string answer;
  for (auto _ : state) {
    const quillet::LogView buf(text);
    answer = quillet::SearchWordInLog(buf, word, mode, quillet::NoProgress(), true);
    benchmark::DoNotOptimize(answer);
  }
  state.SetLabel(answer);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

// Reading the log whole, as the preview's load does.
void Load(benchmark::State& state) {
  if (BenchLog().empty()) {
    state.SkipWithError("no log: set QUILLET_BENCH_LOG");
    return;
  }
  std::size_t size = 0;
  for (auto _ : state) {
    std::string t;
    quillet::LoadTextFile(t, BenchPath(), false);
    size = t.size();
    benchmark::DoNotOptimize(t);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(size));
}

}  // namespace

BENCHMARK_CAPTURE(Preview, steps_1_to_12, "", quillet::SearchMode::Chat)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Preview, with_word_chat, "zzqq", quillet::SearchMode::Chat)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Search, chat_absent, "zzqq", 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Search, chat_common_word, "validated", 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Search, player_common_word_no_token, "Round_Start", 1)->Unit(benchmark::kMillisecond);
BENCHMARK(Load)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
