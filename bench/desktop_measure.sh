#!/usr/bin/env bash
# Builds and runs bench/desktop_measure.cpp against the desktop build
# (default build/release; QUILLET_BUILD_DIR to change), offscreen.
#
#   bench/desktop_measure.sh [LOG]      e.g. bench/data/200M.log
set -euo pipefail
cd "$(dirname "$0")/.."
build="${QUILLET_BUILD_DIR:-build/release}"
cmake --build "$build" -j2 --target quillet_gui quillet_core >/dev/null
out="$build/desktop_measure"
# shellcheck disable=SC2046
g++ -std=c++20 -O2 -fPIC -Isrc -I"$build/src/app/quillet_gui_autogen/include" bench/desktop_measure.cpp \
  "$build/src/app/libquillet_gui.a" "$build/libquillet_core.a" $(pkg-config --cflags --libs Qt6Widgets) -o "$out"
QT_QPA_PLATFORM=offscreen "$out" "$@"
