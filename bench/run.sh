#!/usr/bin/env bash
# The benchmark suite: every quillet-cli report beside `rg -c -i` of its main
# phrase, on generated logs of several sizes.
#
#   bench/run.sh [SIZES...]          # sizes in MB; default: 50 200 1000
#
# For each size it makes bench/data/<N>M.log with tools/genlog.py when it is
# missing (Steam ids, 30 players, seed 7; bench/data/ is git-ignored), builds
# quillet-cli with the bench preset (build/bench), warms the log into the page
# cache, then times each report and its ripgrep twin with hyperfine (one
# warm-up, QUILLET_BENCH_RUNS runs each, default 5), measures peak memory with
# /usr/bin/time, and prints a table. It writes bench/RESULTS.md (figures and the
# goals they are held to), bench/data/results.csv, and bench/plot.png (CPU time
# against log size for the main reports; needs gnuplot).
#
# Environment:
#   QUILLET_BENCH_BUILD   another build folder (configured like the preset)
#   QUILLET_BENCH_RUNS    timed runs per command (default 5)
#
# Needs: python3, hyperfine, ripgrep, GNU time (/usr/bin/time), cmake and a
# compiler; gnuplot for the plot (all installed by `tools/deps.sh bench`,
# which this script runs first). The machine should be as quiet as it can be; CPU time
# (user + system) is the figure the goals are judged on, as it is the steadier
# one when other work shares the cores.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUILLET_BENCH_BUILD:-$root/build/bench}
sizes=("$@")
((${#sizes[@]})) || sizes=(50 200 1000)

"$root/tools/deps.sh" bench
for tool in python3 hyperfine rg /usr/bin/time cmake; do
  command -v "$tool" >/dev/null || { echo "bench/run.sh: $tool is missing (tools/deps.sh bench)" >&2; exit 2; }
done

# The logs. The options are part of what a figure means, so a log made with
# other options is made again.
genargs=(--seed 7 --players 30 --ids steam)
mkdir -p "$root/bench/data"
for n in "${sizes[@]}"; do
  [[ $n =~ ^[0-9]+$ ]] || { echo "bench/run.sh: a size is a whole number of MB, not $n" >&2; exit 2; }
  log=$root/bench/data/${n}M.log
  stamp=$root/bench/data/${n}M.args
  want="--size ${n}M ${genargs[*]}"
  if [[ ! -f $log || ! -f $stamp || $(cat "$stamp") != "$want" ]]; then
    echo "== generating $log ($want)" >&2
    # Written beside and renamed into place: a reader of the old log keeps it.
    python3 "$root/tools/genlog.py" --size "${n}M" "${genargs[@]}" --out "$log.part"
    mv "$log.part" "$log"
    echo "$want" >"$stamp"
  fi
done

echo "== building quillet-cli in $build" >&2
if [[ $build == "$root/build/bench" ]]; then
  (cd "$root" && cmake --preset bench >/dev/null)
else
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUILLET_GUI=OFF -DQUILLET_TESTS=OFF -DQUILLET_BENCH=ON >/dev/null
fi
cmake --build "$build" -j2 --target quillet-cli >/dev/null

exec python3 "$root/bench/suite.py" --cli "$build/quillet-cli" --root "$root" \
  --runs "${QUILLET_BENCH_RUNS:-5}" "${sizes[@]}"
