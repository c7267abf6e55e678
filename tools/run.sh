#!/usr/bin/env bash
# Builds the desktop program and opens a log in it (the bundled sample by
# default). Without a display it starts one with Xvfb when it can; the program
# itself prints the command-line reports of the log when no display is found.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh run
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target quillet quillet-cli
log="${1:-examples/sample.log}"
exec build/release/src/app/quillet "$log"
