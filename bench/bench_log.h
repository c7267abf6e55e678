// The log every benchmark reads: the file named by QUILLET_BENCH_LOG, loaded
// once per process (tools/genlog.py --size 200M --out bench/data/200M.log).
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>

#include "logio/file_io.h"

namespace quillet::bench {

inline const std::string& BenchLog() {
  static const std::string text = [] {
    std::string t;
    const char* path = std::getenv("QUILLET_BENCH_LOG");
    if (path == nullptr || !LoadTextFile(t, path, false)) {
      std::cerr << "set QUILLET_BENCH_LOG to a readable log (tools/genlog.py --size 200M)\n";
    }
    return t;
  }();
  return text;
}

// Runs `pass` over the whole log at each iteration and reports the log's
// bytes per second; false (and the benchmark skipped) when there is no log.
template <typename Pass>
bool RunOverLog(benchmark::State& state, Pass pass) {
  const std::string& text = BenchLog();
  if (text.empty()) {
    state.SkipWithError("no log: set QUILLET_BENCH_LOG");
    return false;
  }
  for (auto _ : state) pass(text);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
  return true;
}

}  // namespace quillet::bench
