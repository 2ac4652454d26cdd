#!/usr/bin/env bash
# Builds the Debian package (CPack's DEB generator) from a built tree and
# prints the path of the .deb.
#   scripts/package.sh [BUILD_DIR]      (default: build)
# Install it with: apt install ./pellix_<version>_<arch>.deb
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
[ -f "$build/CPackConfig.cmake" ] || { echo "package.sh: configure and build $build first" >&2; exit 1; }
# The install rules take the built files as they are: build them first.
cmake --build "$build" >&2
rm -f "$build"/package/pellix_*.deb
(cd "$build" && cpack -G DEB --config CPackConfig.cmake) >&2
deb=$(ls "$build"/package/pellix_*.deb)
echo "$(cd "$(dirname "$deb")" && pwd)/$(basename "$deb")"
