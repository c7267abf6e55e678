#!/usr/bin/env bash
# Builds the fuzz targets and runs each for SECONDS (default 60), one after the
# other, then prints the executions and coverage of every target.
#
#   fuzz/run.sh [SECONDS] [TARGET...]     e.g. fuzz/run.sh 600, fuzz/run.sh 60 fuzz_token
#
# The working corpora grow in build/fuzz/corpus/ from run to run; findings
# (crash-*, leak-*, timeout-*) land in build/fuzz/artifacts/ and make the
# script fail. FUZZ_JOBS (default 2) sets the build's parallel jobs and
# FUZZ_MAX_LEN (default 16384) the largest input the fuzzer makes.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
build=build/fuzz
jobs="${FUZZ_JOBS:-2}"
maxlen="${FUZZ_MAX_LEN:-16384}"

if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S fuzz -B "$build" >/dev/null
fi
cmake --build "$build" -j "$jobs"
cmake -S fuzz -B "$build" >/dev/null  # refreshes targets.txt when new code landed
cmake --build "$build" -j "$jobs"

if [ $# -gt 0 ]; then
  targets=("$@")
else
  mapfile -t targets < "$build/targets.txt"
fi
python3 fuzz/make_seeds.py "$build/seeds" "${targets[@]}"
mkdir -p "$build/artifacts" "$build/logs"

summary=()
failed=0
for t in "${targets[@]}"; do
  mkdir -p "$build/corpus/$t"
  log="$build/logs/$t.log"
  echo "== $t: ${seconds}s"
  set +e
  ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/$t" "$build/corpus/$t" "$build/seeds/$t" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$maxlen" \
    -print_final_stats=1 -artifact_prefix="$build/artifacts/$t-" >"$log" 2>&1
  rc=$?
  set -e
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1 || true)
  last=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  corp=$(sed -n 's/.* corp: \([0-9]*\/[0-9A-Za-z]*\).*/\1/p' <<<"$last")
  status=ok
  if [ $rc -ne 0 ]; then
    status="FOUND (exit $rc, see $log)"
    failed=1
  fi
  summary+=("$(printf '%-22s %6ss  execs %-10s cov %-6s ft %-7s corpus %-12s %s' "$t" "$seconds" "${execs:-?}" "${cov:-?}" "${ft:-?}" "${corp:-?}" "$status")")
done

echo
echo "target                 time    executions        coverage (edges, features, corpus)"
printf '%s\n' "${summary[@]}"
exit $failed
