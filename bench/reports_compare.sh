#!/usr/bin/env bash
# The scores table, the server variables and the player info scan beside
# ripgrep counting their phrase, on the same generated log.
#
#   bench/reports_compare.sh
#
# Makes bench/data/200M.log with tools/genlog.py when it is missing (seed 7),
# builds reports_bench, runs it (the log already in memory) and times
# `rg -c -i -F PHRASE LOG` with hyperfine (the file in the page cache).
# CPU time is the fairer figure on a busy machine; both are printed.
#
# Environment: QUILLET_BENCH_LOG (another log), QUILLET_BENCH_BUILD (another
# build folder; default build/reports-bench).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
log=${QUILLET_BENCH_LOG:-$root/bench/data/200M.log}
build=${QUILLET_BENCH_BUILD:-$root/build/reports-bench}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [[ ! -f $log ]]; then
  echo "== generating $log" >&2
  mkdir -p "$(dirname "$log")"
  python3 "$root/tools/genlog.py" --size 200M --seed 7 --out "$log"
fi

echo "== building reports_bench in $build" >&2
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUILLET_GUI=OFF -DQUILLET_TESTS=OFF -DQUILLET_BENCH=ON >/dev/null
cmake --build "$build" -j2 --target reports_bench >/dev/null

cat "$log" >/dev/null  # into the page cache

echo "== reports_bench" >&2
QUILLET_BENCH_LOG=$log "$build/bench/reports_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_format=json --benchmark_out="$work/ours.json" --benchmark_out_format=json >/dev/null

# report name, phrase counted by ripgrep
pairs=("ScoresTable/100|\" killed \"" "ScoresTable/100|: Team \"" "ServerVars|: Server cvar \""
       "PlayerInfo/busiest|\"Bob" "PlayerInfo/renames|\"Ünter")
i=0
for pair in "${pairs[@]}"; do
  phrase=${pair#*|}
  echo "== rg -c -i -F '$phrase'" >&2
  hyperfine -N --style none -w 2 -r 10 --export-json "$work/rg$i.json" "rg -c -i -F '$phrase' $log" >/dev/null
  i=$((i + 1))
done

python3 - "$log" "$work" "${pairs[@]}" <<'PY'
import json, os, sys
log, work, pairs = sys.argv[1], sys.argv[2], sys.argv[3:]
size = os.path.getsize(log)
runs = json.load(open(os.path.join(work, "ours.json")))["benchmarks"]
def ms(b, key):
    return b[key] * {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
median = {b["run_name"]: b for b in runs if b.get("aggregate_name") == "median"}
print(f"log: {log} ({size} bytes)")
print("| report | ours wall | ours CPU | rg phrase | rg wall | rg CPU | ours/rg CPU | ours/rg wall |")
print("|---|---|---|---|---|---|---|---|")
for i, pair in enumerate(pairs):
    name, phrase = pair.split("|", 1)
    b = median[name]
    ow, oc = ms(b, "real_time"), ms(b, "cpu_time")
    r = json.load(open(os.path.join(work, f"rg{i}.json")))["results"][0]
    rw, rc = r["median"] * 1e3, (r["user"] + r["system"]) * 1e3
    print(f"| {name} | {ow:.1f} ms | {oc:.1f} ms | `{phrase}` | {rw:.1f} ms | {rc:.1f} ms | {oc / rc:.2f} | {ow / rw:.2f} |")
for name in ("ScoresTable/25", "ScoresTable/50", "ScoresManyPlayers/50", "ScoresManyPlayers/1000", "ScoresManyPlayers/20000"):
    if name in median:
        print(f"{name}: {ms(median[name], 'real_time'):.1f} ms wall, {ms(median[name], 'cpu_time'):.1f} ms CPU")
print("goal: ours/rg at most 2")
PY
