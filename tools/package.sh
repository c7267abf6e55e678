#!/usr/bin/env bash
# Builds the Debian packages into build/release/packages/:
#   quillet-cli_VERSION_ARCH.deb   the command-line tool (no Qt), for servers
#   quillet_VERSION_ARCH.deb       the desktop program; brings quillet-cli along
# Install them with: apt-get install ./build/release/packages/quillet*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh build package
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
(cd build/release && cpack -G DEB)
ls -1 build/release/packages/*.deb
