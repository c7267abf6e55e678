#!/bin/sh
# quillet-cli chat and amx-chat on the 200 MB generated log, beside ripgrep.
#   bench/chat_compare.sh [BUILD_DIR]
# Makes bench/data/200M.log when it is missing (tools/genlog.py, seed 7).
set -e
cd "$(dirname "$0")/.."
BUILD=${1:-build/chat}
LOG=bench/data/200M.log
[ -f "$LOG" ] || { mkdir -p bench/data; python3 tools/genlog.py --out "$LOG" --size 200M --seed 7; }
Q="$BUILD/quillet-cli"
cat "$LOG" >/dev/null  # page cache warm for every contender
hyperfine -N -w 2 -r 15 \
  "rg -c -i say $LOG" \
  "$Q chat $LOG --select-all" \
  "$Q amx-chat $LOG" \
  "$Q players $LOG"
for cmd in "rg -c -i say $LOG" "$Q chat $LOG --select-all" "$Q amx-chat $LOG"; do
  /usr/bin/time -f "%M KB peak  %U s user  %S s sys  $cmd" $cmd >/dev/null
done
ls -l "$LOG"
