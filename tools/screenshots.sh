#!/usr/bin/env bash
# Saves a PNG of each window of the desktop program, drawn by a real X server
# (Xvfb): the program itself started on the bundled sample log, then every
# window opened on that log by the screenshot run of the window tests.
#
#   tools/screenshots.sh [OUT_DIR]     (default docs/screenshots)
#
# The main window's picture is also copied to docs/main-window.png.
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-docs/screenshots}"
build="${QUILLET_BUILD_DIR:-build/release}"
mkdir -p "$out" docs

if [ ! -x "$build/src/app/quillet" ] || [ ! -x "$build/tests/gui/desktop_screenshots_test" ] ||
   [ ! -x "$build/tests/gui/report_screenshots_test" ] || [ -n "${QUILLET_REBUILD:-}" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUILLET_GUI=ON >/dev/null
  cmake --build "$build" -j "$(nproc)" --target quillet desktop_screenshots_test report_screenshots_test
fi

# A private X server on the first free display number.
display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
app=""
cleanup() {
  if [ -n "$app" ]; then kill "$app" 2>/dev/null || true; fi
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
export DISPLAY=":$display"
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
for _ in $(seq 50); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.1; done

# The program as a person starts it: quillet examples/sample.log.
"$build/src/app/quillet" examples/sample.log &
app=$!
window=""
for _ in $(seq 100); do
  window=$(xwininfo -root -tree 2>/dev/null | awk '/"Toveld CS Tools .*Quillet"/ {print $1; exit}')
  [ -n "$window" ] && break
  sleep 0.1
done
if [ -z "$window" ]; then
  echo "screenshots: the program's main window did not appear" >&2
  exit 1
fi
sleep 1  # the player search has run; let it paint
import -window "$window" "$out/quillet-sample.png"
kill "$app"
wait "$app" 2>/dev/null || true
app=""

# Every window, opened and filled as the user does it.
QUILLET_SCREENSHOT_DIR="$(cd "$out" && pwd)" "$build/tests/gui/desktop_screenshots_test" >/dev/null
# The report windows: AMX chat, server variables, player info, line detail, scores.
QUILLET_SCREENSHOT_DIR="$(cd "$out" && pwd)" "$build/tests/gui/report_screenshots_test" >/dev/null
cp "$out/Form1.png" docs/main-window.png
ls -1 "$out"/*.png docs/main-window.png
