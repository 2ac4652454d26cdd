#!/usr/bin/env bash
# Runs every benchmark of Pellix and prints each figure as a ratio of two
# measurements taken side by side in this one run.
#
# Each figure is a module bench/bench_<name>.sh. run.sh builds an optimised
# tree if needed and runs each module as `bash MODULE BUILD_DIR`, from the
# source tree, with these variables exported:
#   PELLIX_BUILD_DIR   the build tree (programs in $PELLIX_BUILD_DIR/bin)
#   PELLIX_SOURCE_DIR  the source tree
#   PELLIX_BENCH_RUNS  how many runs per side (default 30, at least 20)
# A module may source bench/lib.sh for bench_compare (two commands run
# alternately, median ratio). It prints its figure lines on standard output;
# a failing module is reported and the others still run.
#
#   bench/run.sh              all modules
#   bench/run.sh run_overhead only bench/bench_run_overhead.sh
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
build="${PELLIX_BENCH_BUILD:-$root/build-bench}"
export PELLIX_SOURCE_DIR="$root" PELLIX_BUILD_DIR="$build"
export PELLIX_BENCH_RUNS="${PELLIX_BENCH_RUNS:-30}"
if [ "$PELLIX_BENCH_RUNS" -lt 20 ]; then
  PELLIX_BENCH_RUNS=20
fi

if [ ! -f "$build/build.ninja" ]; then
  if [ -f "$root/scripts/deps.sh" ]; then
    # shellcheck source=../scripts/deps.sh
    source "$root/scripts/deps.sh"
    pellix_install_deps
  fi
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELLIX_BUILD_TESTS=OFF >/dev/null
fi
echo "== build ($build)"
cmake --build "$build" -j 2 >/dev/null

modules=()
if [ $# -gt 0 ]; then
  for name in "$@"; do modules+=("$here/bench_$name.sh"); done
else
  for f in "$here"/bench_*.sh; do
    [ -e "$f" ] && modules+=("$f")
  done
fi

status=0
for m in "${modules[@]}"; do
  name="$(basename "$m" .sh)"
  name="${name#bench_}"
  echo "== $name"
  if ! (cd "$root" && bash "$m" "$build"); then
    echo "$name: FAILED"
    status=1
  fi
done
exit $status
