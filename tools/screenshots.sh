#!/usr/bin/env bash
# Saves a PNG of each window of the desktop program, drawn by a real X server
# (a private Xvfb): every window opened on the bundled sample log as the user
# opens it, the log lying in a neutral temporary folder named like a server's
# (…/cstrike/logs), so no folder of this machine shows in the pictures.
#
#   tools/screenshots.sh [OUT_DIR]     (default docs/screenshots)
#
# Also run by the build target `screenshots`. The main window's picture is
# also copied to docs/main-window.png.
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-docs/screenshots}"
build="${QUILLET_BUILD_DIR:-build/release}"
mkdir -p "$out" docs
out="$(cd "$out" && pwd)"

if [ ! -x "$build/tests/gui/desktop_screenshots" ] || [ ! -x "$build/tests/gui/report_screenshots" ]; then
  cmake --build "$build" -j "$(nproc)" --target desktop_screenshots report_screenshots
fi
# Relative or absolute (the build target gives it absolute), as the programs run from the logs' folder.
build="$(cd "$build" && pwd)"

scratch="$(mktemp -d "${TMPDIR:-/tmp}/hlds-XXXXXX")"
logs="$scratch/cstrike/logs"
mkdir -p "$logs"
cp examples/sample.log "$logs/sample.log"

# A private X server on the first free display number.
display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
cleanup() {
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
export DISPLAY=":$display"
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done

# A server's history for the pictures of several logs: two hundred logs, one a
# day, each a generated log of its own date (unless QUILLET_SCREENSHOT_SET
# names a folder of logs already made).
if [ -z "${QUILLET_SCREENSHOT_SET:-}" ]; then
  history="$scratch/history/cstrike/logs"
  mkdir -p "$history"
  python3 tools/genlog.py --size 200K --seed 7 --players 12 --ids steam --out "$scratch/day.log" >/dev/null
  python3 - "$scratch/day.log" "$history" <<'PY'
import datetime, os, sys
day = open(sys.argv[1], "rb").read()
for i in range(200):
    date = datetime.date(2007, 10, 18) + datetime.timedelta(days=i)
    with open(os.path.join(sys.argv[2], date.strftime("L%m%d000.log")), "wb") as f:
        f.write(day.replace(b"10/18/2007", date.strftime("%m/%d/%Y").encode()))
PY
  export QUILLET_SCREENSHOT_SET="$history"
fi

export QUILLET_SCREENSHOT_DIR="$out" QUILLET_SCREENSHOT_LOGS="$logs"
# The main window, the progress dialog, the log browser and the credits.
(cd "$logs" && "$build/tests/gui/desktop_screenshots") >/dev/null
# The report windows: AMX chat, server variables, player info, line detail, scores.
(cd "$logs" && "$build/tests/gui/report_screenshots") >/dev/null
cp "$out/mainWindow.png" docs/main-window.png
ls -1 "$out"/*.png docs/main-window.png
