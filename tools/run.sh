#!/usr/bin/env bash
# Builds the desktop program and opens a log in it (the bundled sample by
# default). Where there is no display, it starts a virtual one with Xvfb and
# says so: the program runs there until it is closed or Ctrl-C ends it.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh run
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target quillet quillet-cli
log="${1:-examples/sample.log}"
program=build/release/src/app/quillet
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || ! command -v Xvfb >/dev/null; then
  exec "$program" "$log"
fi
# The first display number nobody holds.
n=90
while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || :' EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
echo "run.sh: no display here; quillet runs on the virtual display :$n (Xvfb)." >&2
echo "run.sh: its reports without windows: build/release/src/cli/quillet-cli --help; Ctrl-C ends it." >&2
DISPLAY=":$n" "$program" "$log"
