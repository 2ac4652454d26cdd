#!/usr/bin/env bash
# Builds Pellix and runs the whole test suite: a normal build, then the same
# tests built with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
pellix_install_deps

export QT_QPA_PLATFORM=offscreen
jobs=$(nproc 2>/dev/null || echo 2)

# Every C++ file follows .clang-format; a difference fails the suite (after
# the tests have run, so one stray blank does not hide their results).
echo "== format"
format_status=0
scripts/check-format.sh || format_status=1

echo "== build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"

# The Debian package of that build, unpacked into a scratch root and tried
# there: desktop metadata, programs, demo, manual pages, completion.
echo "== package"
scripts/check-package.sh "$(scripts/package.sh build)"

echo "== sanitizer build"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPELLIX_SANITIZE=ON >/dev/null
cmake --build build-asan -j "$jobs"

# Each build's tests get a private PostgreSQL server (data under the build
# folder); the trap stops it however the tests end.
pg_builds=()
stop_pg_servers() {
  local b
  for b in "${pg_builds[@]}"; do
    scripts/pg-test-server.sh stop "$b" || true
  done
}
trap stop_pg_servers EXIT
trap "exit 130" INT TERM

status=$format_status
run_tests() {
  local dir=$1
  pg_builds+=("$dir")
  local env_file
  if ! env_file=$(scripts/pg-test-server.sh start "$dir"); then
    echo "The PostgreSQL test server did not start" >&2
    status=1
    return
  fi
  (cd "$dir" && PELLIX_PG_ENV=$env_file ctest --output-on-failure -j "$jobs") || status=1
  scripts/pg-test-server.sh stop "$dir" || true
}
# Every fuzz target (clang, ASan, UBSan) over its seed corpus and then for a
# short fixed time; a crash, leak or hang fails the suite.
echo "== fuzz"
scripts/fuzz.sh --time 25 || status=1
echo "== tests (sanitizers)"
run_tests build-asan
echo "== tests"
run_tests build
exit $status
