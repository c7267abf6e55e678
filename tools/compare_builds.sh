#!/usr/bin/env bash
# Compares two builds of quillet-cli byte for byte: every command and filter,
# over the example logs, generated logs (several seeds, CR LF, numeric ids,
# Windows-1252, a log cut mid-line) and a few mutated logs. Standard output,
# standard error and the exit status must agree.
#
#   tools/compare_builds.sh OLD_CLI NEW_CLI [LOG...]
#
# Prints each difference and a count of calls compared and differing; exits 1
# when any differs.
set -uo pipefail

old=${1:?usage: compare_builds.sh OLD_CLI NEW_CLI [LOG...]}
new=${2:?usage: compare_builds.sh OLD_CLI NEW_CLI [LOG...]}
shift 2
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

logs=("$@")
if ((${#logs[@]} == 0)); then
  logs=("$root"/examples/*.log)
  gen() { python3 "$root/tools/genlog.py" --out "$work/$1.log" "${@:2}" >/dev/null; logs+=("$work/$1.log"); }
  gen seed1 --seed 1 --size 300000
  gen seed2 --seed 2 --size 300000 --crlf
  gen seed3 --seed 3 --size 200000 --ids digits
  gen seed4 --seed 4 --size 200000 --ids mixed --encoding cp1252
  gen seed5 --seed 5 --size 200000 --players 3 --bots 2 --no-close
  gen seed6 --seed 6 --size 12000000 --players 40
  # Edge cases: a log cut mid-line, an empty file, a header alone, bytes
  # flipped at random, lines shuffled.
  head -c 150001 "$work/seed1.log" >"$work/cut.log" && logs+=("$work/cut.log")
  : >"$work/empty.log" && logs+=("$work/empty.log")
  head -n 1 "$work/seed2.log" >"$work/header.log" && logs+=("$work/header.log")
  python3 - "$work/seed1.log" "$work/flipped.log" "$work/seed3.log" "$work/shuffled.log" <<'EOF'
import random, sys
rng = random.Random(11)
data = bytearray(open(sys.argv[1], 'rb').read())
for _ in range(2000):
    i = rng.randrange(len(data))
    data[i] = rng.choice(b'"<>\n\r :LOa\x00\xff')
open(sys.argv[2], 'wb').write(data)
lines = open(sys.argv[3], 'rb').read().split(b'\n')
head, rest = lines[:1], lines[1:]
rng.shuffle(rest)
open(sys.argv[4], 'wb').write(b'\n'.join(head + rest))
EOF
  logs+=("$work/flipped.log" "$work/shuffled.log")
fi

calls=0
differ=0
run() {
  calls=$((calls + 1))
  "$old" "$@" >"$work/o.out" 2>"$work/o.err"
  local orc=$?
  "$new" "$@" >"$work/n.out" 2>"$work/n.err"
  local nrc=$?
  if [[ $orc != "$nrc" ]] || ! cmp -s "$work/o.out" "$work/n.out" || ! cmp -s "$work/o.err" "$work/n.err"; then
    differ=$((differ + 1))
    echo "DIFFERS: $* (status $orc / $nrc)"
  fi
}

for log in "${logs[@]}"; do
  for cmd in header players amx-chat cvars scores summary preview; do run "$cmd" "$log"; done
  run chat "$log"
  run chat "$log" --select-all
  for kind in say say_team tsay csay psay server; do run chat "$log" --select-all --hide "$kind"; done
  run chat "$log" --select-all --hide say --hide say_team --find a
  for word in the gg "é" "ü" "!" "GG"; do
    run chat "$log" --select-all --find "$word"
    run preview "$log" --word "$word"
    run preview "$log" --word "$word" --mode player
    run search "$log" "$word"
    run search "$log" "$word" --mode player
  done
  run preview "$log" --mode chat
  # The first players by name: one at a time and together.
  mapfile -t names < <("$old" players "$log" 2>/dev/null | head -n 6)
  for name in "${names[@]}"; do
    run player-info "$log" "$name"
    run chat "$log" --select "$name"
  done
  if ((${#names[@]} >= 2)); then run chat "$log" --select "${names[0]}" --select "${names[1]}" --hide server; fi
  run player-info "$log" "nobody at all"
  # A few result lines of the log through the line splitter.
  mapfile -t lines < <("$old" chat "$log" --select-all 2>/dev/null | head -n 4)
  for line in "${lines[@]}"; do run detail "$line"; done
  mapfile -t lines < <("$old" amx-chat "$log" 2>/dev/null | head -n 4)
  for line in "${lines[@]}"; do run detail --amx "$line"; done
done
# Usage errors and bad paths.
run
run --help
run --version
run nosuch
run chat
run chat "$root/examples/sample.log" --hide nope
run players /nonexistent/file.log
run players "$root"
run detail

echo "compare_builds: $calls calls, $differ differ"
((differ == 0))
