# A fleet run: one task on eight databases whose client takes one second,
# eight at once, against a single run of the same task. Runs truly side by
# side cost little more than one; the overhead per extra alias is what the
# fleet adds for each database beyond the first.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
bin="${1:-${PELLIX_BUILD_DIR:-build}}/bin"
bin="$(cd "$bin" && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

bench_fake_oracle 'sleep 1\necho Connected.\necho X' Slow "A task whose client takes one second"
# Each second-long side runs fewer times than the quick figures.
export PELLIX_BENCH_RUNS=$(( PELLIX_BENCH_RUNS > 20 ? 20 : PELLIX_BENCH_RUNS ))

fleet_of_8() { "$bin/pellix" --run 0 --alias D1,D2,D3,D4,D5,D6,D7,D8 --jobs 8 > out.txt; }
single_run() { "$bin/pellix" --run 0 --alias D1 > single.txt; }

fleet_of_8
[ "$(grep -c '^X' out.txt)" = 8 ] || { echo "the fleet gave: $(cat out.txt)" >&2; exit 1; }
line=$(bench_compare "fleet of 8 aliases, --jobs 8" fleet_of_8 single_run "target: ratio <= 1.5")
echo "$line"
# The two medians of the line give the overhead of each alias beyond the first.
echo "$line" | awk '{ for (i = 1; i <= NF; i++) if ($i ~ /^ms,?$/) ms[++n] = $(i - 1) }
  END { printf "fleet overhead per extra alias: %.1f ms ((%s - %s) / 7)\n", (ms[1] - ms[2]) / 7, ms[1], ms[2] }'
