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

export PELLIX_REGISTRY="$work/pellix.reg" PATH="$work/oracle/bin:$PATH"
unset ORACLE_HOME TNS_ADMIN PELLIX_PASSWORD PELLIX_INITIAL_PASSWORD PELLIX_JOURNAL_DAYS PELLIX_JOURNAL_MB
# Runs are recorded in a journal of the scratch folder, never the user's.
export PELLIX_JOURNAL="$work/journal.db"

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

# The journal's cost: the same run recorded, against the run with the journal off.
pellix_run_unrecorded() { PELLIX_JOURNAL=off "$bin/pellix" --run 0 > out.txt; }
bench_compare "run with the journal" pellix_run pellix_run_unrecorded "target: ratio <= 1.1"

# A long journal lists its newest runs as fast as a short one: pages, not
# every result, are read. 10,000 runs of 2 kB results against 10 runs.
# make_journal FILE RUNS [FIRST_START_MS]
make_journal() {
  rm -f "$1"
  PELLIX_JOURNAL="$1" "$bin/pellix" --history > /dev/null
  sqlite3 "$1" "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $2)
    INSERT INTO runs(started, duration, category, label, alias, client, user, outcome, size)
    SELECT ${3:-1700000000000} + i * 1000, 100, 'Bench', 'Task ' || (i % 50), 'DEMO', '8.x', 'SYSTEM', 'ok',
           2000 FROM n; INSERT INTO results(id, result) SELECT id, 'row ' || id || ' ' || hex(randomblob(1000)) FROM runs;"
}

# A run recorded in a journal of 10,000 recent runs (nothing to prune): the
# start's look for runs to prune must not read them all.
make_journal "$work/recent.db" 10000 $(( $(date +%s) * 1000 - 86400000 ))
pellix_run_long_journal() { PELLIX_JOURNAL="$work/recent.db" "$bin/pellix" --run 0 > out.txt; }
bench_compare "run with a 10,000-run journal" pellix_run_long_journal pellix_run_unrecorded "target: ratio <= 1.1"
make_journal "$work/long.db" 10000
make_journal "$work/short.db" 10
history_long() { PELLIX_JOURNAL="$work/long.db" "$bin/pellix" --history --limit 200 > /dev/null; }
history_short() { PELLIX_JOURNAL="$work/short.db" "$bin/pellix" --history --limit 200 > /dev/null; }
bench_compare "history of 10,000 runs, first page" history_long history_short "target: ratio <= 1.5"
