# Overhead of a run: `pellix --run` of a task whose client is a trivial
# program, against pellix-cmd running the same batch directly. The
# difference is start-up, script writing, the wait and the output filter.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
bin="${1:-${PELLIX_BUILD_DIR:-build}}/bin"
bin="$(cd "$bin" && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

bench_fake_oracle 'echo Connected.\necho X' Trivial "A trivial task"
# The batch pellix writes for this task, byte for byte.
printf '@echo off\r\necho  Waiting the response of the database DEMO ... > _pflag.txt\r\necho connect SYSTEM/tulipan@DEMO; > __PELX.sql\r\necho set echo off feedback off >> __PELX.sql\r\ntype  sql8\\t.sql   >> __PELX.sql\r\necho QUIT; >> __PELX.sql\r\nsqlplus -S /nolog @__PELX.sql   > __PELX.txt \r\ndel _pflag.txt\r\nEXIT\r\n' > direct.bat


pellix_run() { "$bin/pellix" --run 0 > out.txt; }
cmd_direct() { "$bin/pellix-cmd" direct.bat; }
# The same batch after the bare start of the pellix program (which loads the
# window system's libraries even when it runs headless): what the run itself
# adds on top of starting the program.
start_then_direct() { "$bin/pellix" --version > /dev/null; "$bin/pellix-cmd" direct.bat; }

pellix_run
[ "$(cat out.txt)" = "X" ] || { echo "pellix --run gave: $(cat out.txt)" >&2; exit 1; }
bench_compare "run overhead" pellix_run cmd_direct "target: ratio <= 1.5; the original design's floor is 1000 ms"
bench_compare "run overhead beyond program start" pellix_run start_then_direct "target: ratio <= 1.5"
