#!/usr/bin/env bash
# Draws the program's PNG icons from its SVG icon (they are kept in the
# repository; run this after changing the SVG).
set -euo pipefail
cd "$(dirname "$0")/../packaging/icons"
command -v rsvg-convert >/dev/null || ../../tools/deps.sh icons
for size in 16 32 48 64 128 256; do
  rsvg-convert --width "$size" --height "$size" quillet.svg --output "quillet-$size.png"
done
