#!/usr/bin/env bash
# "Follow" tried by hand, end to end on this machine: tools/log_sender.py
# plays a server's log stream over loopback UDP to `quillet-cli listen PORT
# --write FOLDER`; the desktop program, on a private Xvfb, opens FOLDER with
# "All *.log", decodes the chat of every player, ticks Follow and, once the
# chat and the players have grown, saves docs/screenshots/mainWindowFollowing.png.
#
#   tools/follow_demo.sh [PORT]     (default 27555)
set -euo pipefail
cd "$(dirname "$0")/.."
port="${1:-27555}"
build="${QUILLET_BUILD_DIR:-build/release}"
out="$(pwd)/docs/screenshots"
cmake --build "$build" -j2 --target quillet-cli desktop_screenshots

scratch="$(mktemp -d "${TMPDIR:-/tmp}/hlds-XXXXXX")"
logs="$scratch/cstrike/logs"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done

"$build/quillet-cli" listen "$port" --write "$logs" &
pids+=($!)
sleep 0.5
# A burst the program finds when it opens the folder, then a line every 0.2 s.
python3 tools/log_sender.py "$port" --burst 25 --lines 400 --every 0.2 &
pids+=($!)
for _ in $(seq 100); do compgen -G "$logs/*.log" >/dev/null && break; sleep 0.1; done
sleep 1

export DISPLAY=":$display" QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
QUILLET_SCREENSHOT_DIR="$out" QUILLET_SCREENSHOT_FOLLOW="$logs" "$build/tests/gui/desktop_screenshots" following
ls -l "$out/mainWindowFollowing.png"
