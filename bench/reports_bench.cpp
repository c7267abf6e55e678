// The scores table, the server variables and the player event scan over a big
// generated log.
//
//   QUILLET_BENCH_LOG=bench/data/200M.log build/bench/bench/reports_bench
//
// bench/run.sh runs the commands beside ripgrep. The player names are
// those of the seed-7 log: Bob is the busiest player (his name also begins
// Bobby's tokens), Ünter is reached through renames from five other names.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_log.h"
#include "reports/cvars.h"
#include "reports/player_finder.h"
#include "reports/player_info.h"
#include "reports/scores.h"

namespace {

using quillet::bench::BenchLog;

// The first `percent` of the log, cut after a line end.
std::string_view Prefix(const std::string& text, std::int64_t percent) {
  if (percent >= 100) return text;
  std::size_t cut = text.size() / 100 * static_cast<std::size_t>(percent);
  cut = text.find('\n', cut);
  return cut == std::string::npos ? std::string_view(text) : std::string_view(text).substr(0, cut + 1);
}

void ScoresTable(benchmark::State& state) {
  const std::string& text = BenchLog();
  if (text.empty()) return state.SkipWithError("no log: set QUILLET_BENCH_LOG");
  const std::string_view log = Prefix(text, state.range(0));
  quillet::PlayerList players;
  quillet::FindPlayers(quillet::LogView(log), players);
  std::size_t lines = 0;
  for (auto _ : state) {
    const quillet::LogView view(log);  // a fresh view, as each command reads the log anew
    const quillet::ScoresTable t = quillet::BuildScoresTable(view, players);
    lines = t.ct.size() + t.terrorist.size();
    benchmark::DoNotOptimize(t.ct.data());
  }
  state.counters["players"] = static_cast<double>(lines);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(log.size()));
}
BENCHMARK(ScoresTable)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

// The scores of the log grown by one kill line, from the count of the log
// before it, as an open scores window counts a followed log: the score lines
// of the new bytes, and the frags from the last restart line on.
void ScoresGrown(benchmark::State& state) {
  const std::string& text = BenchLog();
  if (text.empty()) return state.SkipWithError("no log: set QUILLET_BENCH_LOG");
  const std::string log(Prefix(text, state.range(0)));
  const std::string grown = log +
                            "L 10/18/2007 - 16:41:02: \"Bob<12><STEAM_0:0:7><CT>\" killed "
                            "\"Ann<4><STEAM_0:1:99><TERRORIST>\" with \"m4a1\"\n";
  quillet::PlayerList players;
  quillet::FindPlayers(quillet::LogView(grown), players);
  quillet::GrowingScores counted;
  counted.Count(quillet::LogView(log), players);
  for (auto _ : state) {
    quillet::GrowingScores scores = counted;
    const quillet::ScoresCount count = scores.CountGrown(quillet::LogView(grown), players);
    benchmark::DoNotOptimize(count.ct.players.data());
  }
}
BENCHMARK(ScoresGrown)->Arg(25)->Arg(100)->Unit(benchmark::kMillisecond);

// About 40 MB of kill lines among N players, each killing a random other: the
// time must not grow with N (the look-up of a name does not walk the list).
void ScoresManyPlayers(benchmark::State& state) {
  const auto n = static_cast<std::uint32_t>(state.range(0));
  std::string log = "L 10/18/2007 - 16:40:12: Log file started (game \"cstrike\")\n";
  quillet::PlayerList players;
  for (std::uint32_t i = 0; i < n; ++i) players.Add("Player" + std::to_string(i));
  std::uint32_t x = 12345;
  auto next = [&x] { return x = x * 1664525u + 1013904223u; };
  auto token = [](std::uint32_t i, const char* team) {
    return "Player" + std::to_string(i) + "<" + std::to_string(i % 32) + "><STEAM_0:1:" + std::to_string(i * 7919u) +
           "><" + team + ">";
  };
  while (log.size() < 40u * 1000u * 1000u) {
    const std::uint32_t a = next() % n, b = next() % n;
    log +=
        "L 10/18/2007 - 16:41:02: \"" + token(a, "CT") + "\" killed \"" + token(b, "TERRORIST") + "\" with \"ak47\"\n";
  }
  for (auto _ : state) {
    const quillet::LogView view(log);
    const quillet::ScoresTable t = quillet::BuildScoresTable(view, players);
    benchmark::DoNotOptimize(t.ct.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(log.size()));
}
BENCHMARK(ScoresManyPlayers)->Arg(50)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

void ServerVars(benchmark::State& state) {
  std::size_t lines = 0;
  const bool ran = quillet::bench::RunOverLog(state, [&lines](const std::string& text) {
    const quillet::LogView view(text);
    const std::vector<std::string> vars = quillet::ScanServerVars(view);
    lines = vars.size();
    benchmark::DoNotOptimize(vars.data());
  });
  if (ran) state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(ServerVars)->Unit(benchmark::kMillisecond);

void PlayerInfo(benchmark::State& state, const char* name) {
  const std::string& text = BenchLog();
  if (text.empty()) return state.SkipWithError("no log: set QUILLET_BENCH_LOG");
  quillet::PlayerList found;
  quillet::FindPlayers(quillet::LogView(text), found);
  quillet::PlayerEvents ev;
  for (auto _ : state) {
    quillet::PlayerList players = found;  // the scan adds renamed names to it
    const quillet::LogView view(text);
    ev = quillet::ScanPlayerEvents(view, players, name);
    benchmark::DoNotOptimize(ev.names.data());
  }
  state.counters["names"] = static_cast<double>(ev.names.size());
  state.counters["ids"] = static_cast<double>(ev.userIds.size());
  state.counters["hits"] = static_cast<double>(ev.damages.count);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK_CAPTURE(PlayerInfo, busiest, "Bob")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlayerInfo, renames, "\xC3\x9Cnter")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
