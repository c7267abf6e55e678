#!/usr/bin/env bash
# Installs the Debian packages a purpose needs, when they are missing.
#   tools/deps.sh build   compilers, CMake, Qt 6 Widgets, GoogleTest, and what the
#                         tests need: Xvfb and the X test library for the
#                         end-to-end desktop test, the DejaVu fonts the windows
#                         are laid out for, the checkers of the desktop entry,
#                         the manual pages and the zsh completion; the JSON
#                         library of the command-line tool
#   tools/deps.sh run     build (Xvfb shows the program where there is no display)
#   tools/deps.sh bench   build + Google Benchmark, ripgrep, hyperfine, gnuplot
#   tools/deps.sh fuzz    build + clang with its fuzzer and sanitizer runtimes
#   tools/deps.sh package build + the Debian package tools (dependencies from the libraries)
#   tools/deps.sh icons   the SVG renderer that draws the PNG icons
set -euo pipefail
packages=(cmake make g++ python3 libgtest-dev qt6-base-dev
          xvfb xauth libx11-dev libxtst-dev fonts-dejavu-core
          desktop-file-utils groff-base zsh nlohmann-json3-dev)
for purpose in "$@"; do
  case "$purpose" in
    build) ;;
    run) ;;
    bench) packages+=(libbenchmark-dev ripgrep hyperfine time gnuplot-nox) ;;
    fuzz) packages+=(clang libclang-rt-14-dev) ;;
    package) packages+=(dpkg-dev file) ;;
    icons) packages+=(librsvg2-bin) ;;
    *) echo "deps.sh: unknown purpose: $purpose" >&2; exit 2 ;;
  esac
done
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
