#!/usr/bin/env bash
# Builds Pellix and runs the whole test suite: a normal build, then the same
# tests built with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
pellix_install_deps

export QT_QPA_PLATFORM=offscreen
jobs=$(nproc 2>/dev/null || echo 2)

echo "== build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"

echo "== sanitizer build"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPELLIX_SANITIZE=ON >/dev/null
cmake --build build-asan -j "$jobs"

status=0
echo "== tests (sanitizers)"
(cd build-asan && ctest --output-on-failure -j "$jobs") || status=1
echo "== tests"
(cd build && ctest --output-on-failure -j "$jobs") || status=1
exit $status
