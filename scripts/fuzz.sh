#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer, UndefinedBehavior-
# Sanitizer) and runs each one for a fixed time over its seed corpus.
#
#   scripts/fuzz.sh [--time SECONDS] [--jobs N] [--build DIR] [TARGET ...]
#
# --time    seconds per target (default 30; the test suite uses 25)
# --jobs    targets run at once (default: the number of cores, at most 2)
# --build   build folder (default fuzz-build in the repository)
# TARGET    fuzz_catalogue, fuzz_registry, ... (default: all)
#
# New inputs that a run finds go to fuzz/cache/<target> (ignored by git, kept
# between runs); a crash leaves its input in <build>/fuzz/artifacts/. To keep a
# crash as a regression case, copy the input into fuzz/corpus/<target>/.
# Exits non-zero when any target crashed, leaked, timed out or ran out of memory.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=30
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 2 ] && jobs=2
build=fuzz-build
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --time) seconds=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    -h|--help) sed -n '2,16p' "$0"; exit 0 ;;
    *) targets+=("$1"); shift ;;
  esac
done
if [ ${#targets[@]} -eq 0 ]; then
  for d in fuzz/corpus/*/; do
    targets+=("$(basename "$d")")
  done
fi

echo "Building the fuzz targets in $build"
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPELLIX_FUZZ=ON -DPELLIX_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target "${targets[@]}"

out="$build/fuzz"
mkdir -p "$out/work" "$out/artifacts" "$out/logs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

run_one() {
  local t=$1
  local work="fuzz/cache/$t"
  mkdir -p "$work"
  # The seed corpus is read first: every committed regression case runs
  # again before any new input is tried.
  "$out/$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="$out/artifacts/$t-" \
    "$work" "fuzz/corpus/$t" >"$out/logs/$t.log" 2>&1
}

pids=()
names=()
failed=0
wait_first() {
  local pid=${pids[0]} name=${names[0]}
  if wait "$pid"; then
    echo "  $name: ok"
  else
    echo "  $name: FAILED (see $out/logs/$name.log)"
    tail -n 40 "$out/logs/$name.log" | sed 's/^/    /'
    failed=1
  fi
  pids=("${pids[@]:1}")
  names=("${names[@]:1}")
}

echo "Running ${#targets[@]} targets for ${seconds}s each, $jobs at a time"
for t in "${targets[@]}"; do
  if [ ${#pids[@]} -ge "$jobs" ]; then
    wait_first
  fi
  run_one "$t" &
  pids+=($!)
  names+=("$t")
done
while [ ${#pids[@]} -gt 0 ]; do
  wait_first
done

# One line per target: executions and the corpus it ended with.
printf '%-28s %14s %8s\n' target executions corpus
for t in "${targets[@]}"; do
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/logs/$t.log" | tail -n 1)
  corpus=$(find "fuzz/cache/$t" -type f | wc -l)
  printf '%-28s %14s %8s\n' "$t" "${execs:-?}" "$corpus"
done | tee "$out/summary.txt"
exit $failed
