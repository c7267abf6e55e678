#!/usr/bin/env bash
# Our case-insensitive search beside ripgrep's, on the same generated log.
#
#   bench/compare_search.sh
#
# Makes bench/data/200M.log with tools/genlog.py when it is missing (seed 7),
# builds the bench preset, runs search_bench (the search counts every
# occurrence of the phrase, the player finder walks every line) and times
# `rg -c -i -F PHRASE LOG` with hyperfine for the same phrases, then prints
# both in MB/s. Ours is timed on the log already in memory; rg reads it from
# the page cache (it is warmed first). Wall-clock and CPU time are both
# printed: on a busy machine the CPU time is the fairer of the two.
#
# Environment: QUILLET_BENCH_LOG (another log), QUILLET_BENCH_BUILD (another
# build folder; default build/bench, the preset's).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
log=${QUILLET_BENCH_LOG:-$root/bench/data/200M.log}
build=${QUILLET_BENCH_BUILD:-$root/build/bench}
phrases=(" killed " "say")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [[ ! -f $log ]]; then
  echo "== generating $log" >&2
  mkdir -p "$(dirname "$log")"
  python3 "$root/tools/genlog.py" --size 200M --seed 7 --out "$log"
fi

echo "== building search_bench in $build" >&2
if [[ $build == "$root/build/bench" ]]; then
  (cd "$root" && cmake --preset bench >/dev/null)
else
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUILLET_GUI=OFF -DQUILLET_TESTS=OFF -DQUILLET_BENCH=ON >/dev/null
fi
cmake --build "$build" -j2 --target search_bench >/dev/null

cat "$log" >/dev/null  # into the page cache

echo "== search_bench" >&2
QUILLET_BENCH_LOG=$log "$build/bench/search_bench" --benchmark_filter='CountNoCase/(killed|say)/|FindPlayers' \
  --benchmark_format=json --benchmark_out="$work/ours.json" --benchmark_out_format=json >/dev/null

i=0
for phrase in "${phrases[@]}"; do
  echo "== rg -c -i -F '$phrase'" >&2
  hyperfine -N --style none -w 2 -r 10 --export-json "$work/rg$i.json" "rg -c -i -F '$phrase' $log" >/dev/null
  i=$((i + 1))
done

python3 - "$log" "$work" "${phrases[@]}" <<'EOF'
import json, os, sys
log, work, phrases = sys.argv[1], sys.argv[2], sys.argv[3:]
size = os.path.getsize(log)
mb = size / 1e6
ours = {b["name"].split("/")[1]: b for b in json.load(open(os.path.join(work, "ours.json")))["benchmarks"]
        if b["name"].startswith("CountNoCase/")}
finder = [b for b in json.load(open(os.path.join(work, "ours.json")))["benchmarks"] if b["name"].startswith("FindPlayers")]

def ms(b, key):
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
    return b[key] * scale

print(f"log: {log} ({size} bytes)")
print(f"{'phrase':<10} {'ours wall':>10} {'ours cpu':>9} {'MB/s cpu':>9} {'rg wall':>9} {'rg cpu':>8} {'MB/s cpu':>9} {'ours/rg cpu':>11} {'ours/rg wall':>12}")
for i, phrase in enumerate(phrases):
    key = phrase.strip().replace(" ", "_") or "blank"
    b = ours[key]
    ow, oc = ms(b, "real_time"), ms(b, "cpu_time")
    r = json.load(open(os.path.join(work, f"rg{i}.json")))["results"][0]
    rw = r["mean"] * 1e3
    rc = (r["user"] + r["system"]) * 1e3
    print(f"{repr(phrase):<10} {ow:>8.1f}ms {oc:>7.1f}ms {mb / (oc / 1e3):>9.0f} {rw:>7.1f}ms {rc:>6.1f}ms {mb / (rc / 1e3):>9.0f} {oc / rc:>11.2f} {ow / rw:>12.2f}")
for b in finder:
    oc = ms(b, "cpu_time")
    print(f"FindPlayers: {ms(b, 'real_time'):.1f} ms wall, {oc:.1f} ms cpu, {mb / (oc / 1e3):.0f} MB/s cpu, {int(b.get('players', 0))} players")
print("goal: ours/rg at most 1.5")
EOF
