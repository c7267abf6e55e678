#!/usr/bin/env bash
# The benchmark suite: every quillet-cli report beside `rg -c -i` of its main
# phrase, on generated logs of several sizes.
#
#   bench/run.sh [SIZES...]          # sizes in MB; default: 50 200 1000
#   bench/run.sh --desktop [SIZES...]  # then the desktop stage (below)
#   bench/run.sh --desktop-only        # the desktop stage alone
#   bench/run.sh --sets [COUNTxMB...]  # several logs and the window (bench/sets.py);
#                                      # default: 1000x1 100x10
#
# For each size it makes bench/data/<N>M.log with tools/genlog.py when it is
# missing (Steam ids, 30 players, seed 7; bench/data/ is git-ignored), builds
# quillet-cli with the bench preset (build/bench), warms the log into the page
# cache, then times each report and its ripgrep twin with hyperfine (one
# warm-up, QUILLET_BENCH_RUNS runs each, default 5), measures peak memory with
# /usr/bin/time, and prints a table. It writes bench/RESULTS.md (figures and the
# goals they are held to), bench/data/results.csv, and bench/plot.png (wall time
# against log size for the main reports; needs gnuplot).
#
# The desktop stage (also with QUILLET_BENCH_DESKTOP=1) builds the desktop
# program and bench/desktop_bench.cpp in build/bench-desktop and runs
# bench/desktop.py on the 200 MB log: every report through its window and the
# progress dialog beside the same core call, a million result lines into the
# list, and the time from launching the program to its main window painted
# (offscreen and under Xvfb). It writes the "Desktop program" section of
# bench/RESULTS.md, which the CLI suite keeps when it rewrites the file.
#
# Environment:
#   QUILLET_BENCH_BUILD   another build folder (configured like the preset)
#   QUILLET_BENCH_DESKTOP_BUILD  another build folder for the desktop stage
#   QUILLET_BENCH_RUNS    timed runs per command (default 5)
#
# Needs: python3, hyperfine, ripgrep, GNU time (/usr/bin/time), cmake and a
# compiler; gnuplot for the plot (all installed by `tools/deps.sh bench`,
# which this script runs first). The machine should be as quiet as it can be: the goals
# are judged on the median wall time (the log is read by one thread per core),
# and other work on the cores shows there first. CPU time is printed beside it.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUILLET_BENCH_BUILD:-$root/build/bench}
desktop=${QUILLET_BENCH_DESKTOP:-0}
cli=1
sets=0
sizes=()
for arg in "$@"; do
  case $arg in
    --desktop) desktop=1 ;;
    --desktop-only) desktop=1 cli=0 ;;
    --sets) sets=1 ;;
    *) sizes+=("$arg") ;;
  esac
done
if ((sets)); then
  # Several logs as one: folders of COUNT logs of MB megabytes each.
  ((${#sizes[@]})) || sizes=(1000x1 100x10)
  "$root/tools/deps.sh" bench
  if [[ $build == "$root/build/bench" ]]; then (cd "$root" && cmake --preset bench >/dev/null); fi
  cmake --build "$build" -j2 --target quillet-cli >/dev/null
  exec python3 "$root/bench/sets.py" --cli "$build/quillet-cli" --root "$root" --runs "${QUILLET_BENCH_RUNS:-5}" "${sizes[@]}"
fi
((${#sizes[@]})) || sizes=(50 200 1000)
((cli)) || sizes=()
logs=("${sizes[@]}")
[[ $desktop == 1 ]] && logs+=(200)

if [[ $desktop == 1 ]]; then "$root/tools/deps.sh" bench run; else "$root/tools/deps.sh" bench; fi
for tool in python3 hyperfine rg /usr/bin/time cmake; do
  command -v "$tool" >/dev/null || { echo "bench/run.sh: $tool is missing (tools/deps.sh bench)" >&2; exit 2; }
done

# The logs. The options are part of what a figure means, so a log made with
# other options is made again.
genargs=(--seed 7 --players 30 --ids steam)
mkdir -p "$root/bench/data"
for n in "${logs[@]}"; do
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

if ((cli)); then
  echo "== building quillet-cli in $build" >&2
  if [[ $build == "$root/build/bench" ]]; then
    (cd "$root" && cmake --preset bench >/dev/null)
  else
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUILLET_GUI=OFF -DQUILLET_TESTS=OFF -DQUILLET_BENCH=ON >/dev/null
  fi
  cmake --build "$build" -j2 --target quillet-cli >/dev/null

  python3 "$root/bench/suite.py" --cli "$build/quillet-cli" --root "$root" \
    --runs "${QUILLET_BENCH_RUNS:-5}" "${sizes[@]}"
fi

if [[ $desktop == 1 ]]; then
  dbuild=${QUILLET_BENCH_DESKTOP_BUILD:-$root/build/bench-desktop}
  echo "== building the desktop program and desktop_bench in $dbuild" >&2
  cmake -S "$root" -B "$dbuild" -DCMAKE_BUILD_TYPE=Release -DQUILLET_GUI=ON -DQUILLET_TESTS=OFF -DQUILLET_BENCH=ON >/dev/null
  cmake --build "$dbuild" -j2 --target quillet desktop_bench >/dev/null
  python3 "$root/bench/desktop.py" --bench "$dbuild/bench/desktop_bench" --quillet "$dbuild/src/app/quillet" \
    --log "$root/bench/data/200M.log" --root "$root" --runs "${QUILLET_BENCH_RUNS:-5}"
fi
