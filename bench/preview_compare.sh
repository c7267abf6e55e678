#!/usr/bin/env bash
# The preview of the log browser beside ripgrep, on the same generated log.
#
#   bench/preview_compare.sh
#
# Makes bench/data/200M.log with tools/genlog.py when it is missing (seed 7),
# builds quillet-cli and preview_bench, runs preview_bench (the 13 steps and
# the word search on the log in memory, and the whole-file read) and then
# times, under hyperfine, `quillet-cli preview LOG` (read + 13 steps + print)
# beside `rg -c -i -F PHRASE LOG` for phrases the preview counts. The log is
# warmed into the page cache first. Wall-clock and CPU times are both printed:
# on a busy machine the CPU time is the fairer of the two.
#
# Environment: QUILLET_BENCH_LOG (another log), QUILLET_BENCH_BUILD (another
# build folder; default build/preview-bench).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
log=${QUILLET_BENCH_LOG:-$root/bench/data/200M.log}
build=${QUILLET_BENCH_BUILD:-$root/build/preview-bench}
phrases=('>" say "' 'was kicked by "Console"' '<0><><>"')
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [[ ! -f $log ]]; then
  echo "== generating $log" >&2
  mkdir -p "$(dirname "$log")"
  python3 "$root/tools/genlog.py" --size 200M --seed 7 --out "$log"
fi

echo "== building in $build" >&2
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUILLET_GUI=OFF -DQUILLET_TESTS=OFF -DQUILLET_BENCH=ON >/dev/null
cmake --build "$build" -j2 --target preview_bench quillet-cli >/dev/null

cat "$log" >/dev/null  # into the page cache

echo "== preview_bench" >&2
QUILLET_BENCH_LOG=$log "$build/bench/preview_bench" --benchmark_format=json \
  --benchmark_out="$work/ours.json" --benchmark_out_format=json >/dev/null

echo "== hyperfine" >&2
cmds=("$build/quillet-cli preview $log")
for phrase in "${phrases[@]}"; do cmds+=("rg -c -i -F '$phrase' $log"); done
hyperfine -N --style none -w 2 -r 10 --export-json "$work/hf.json" "${cmds[@]}" >/dev/null

python3 - "$log" "$work" <<'PY'
import json, os, sys
log, work = sys.argv[1], sys.argv[2]
size = os.path.getsize(log)
print(f"log: {log} ({size} bytes)")
print("in memory (preview_bench):")
for b in json.load(open(os.path.join(work, "ours.json")))["benchmarks"]:
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
    wall, cpu = b["real_time"] * scale, b["cpu_time"] * scale
    label = b.get("label", "")
    print(f"  {b['name']:<42} {wall:>8.1f} ms wall {cpu:>8.1f} ms cpu {size / 1e6 / (cpu / 1e3):>7.0f} MB/s cpu {label}")
results = json.load(open(os.path.join(work, "hf.json")))["results"]
ours = results[0]
ow, oc = ours["mean"] * 1e3, (ours["user"] + ours["system"]) * 1e3
print(f"quillet-cli preview: {ow:.1f} ms wall, {oc:.1f} ms cpu (user {ours['user'] * 1e3:.1f}, system {ours['system'] * 1e3:.1f})")
for r in results[1:]:
    rw, rc = r["mean"] * 1e3, (r["user"] + r["system"]) * 1e3
    print(f"  {r['command'].split(' ' + log)[0]:<40} {rw:>7.1f} ms wall {rc:>7.1f} ms cpu   preview/rg: {ow / rw:.2f} wall, {oc / rc:.2f} cpu")
print("goal: preview/rg at most 3")
PY
