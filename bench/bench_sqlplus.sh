#!/usr/bin/env bash
# The SQL*Plus stand-in against the sqlite3 shell (`sqlite3 -column`) on the
# same 1,000,000-row query over the same SQLite database, both writing to
# /dev/null. Each run measures the two side by side; the figure is the
# median of the per-run time ratios (target 1.0 or less). Then the
# stand-in's peak memory at 100,000 and at 1,000,000 rows: rows stream, so
# the ratio should stay near 1.0.
#
#   bench/bench_sqlplus.sh [BUILD_DIR]   # default: $PELLIX_BUILD_DIR, else build
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-${PELLIX_BUILD_DIR:-build}}
runs=${PELLIX_BENCH_SQLPLUS_RUNS:-7}
standin=$build/bin/pellix-sqlplus
mkdb=$build/bin/pellix-mkdb
for p in "$standin" "$mkdb"; do
    [ -x "$p" ] || { echo "bench_sqlplus: $p is missing; build first" >&2; exit 1; }
done
command -v sqlite3 >/dev/null || { echo "bench_sqlplus: sqlite3 is missing (Debian package sqlite3)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "bench_sqlplus: /usr/bin/time is missing (Debian package time)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap "exit 130" INT TERM
umask 077

echo "create table seed (x integer);" >"$work/seed.sql"
"$mkdb" "$work/bench.db" --account BENCH bench "$work/seed.sql"
echo "BENCH = (DESCRIPTION = (ADDRESS = (PROTOCOL = SQLITE)(FILE = bench.db)))" >"$work/tnsnames.ora"

query() {
    echo "with recursive g(i) as (select 1 union all select i + 1 from g where i < $1)" \
         "select i as id, 'name ' || i as name, i * 1.25 as amount from g"
}
for n in 100000 1000000; do
    printf 'connect BENCH/bench@BENCH\nset pagesize 50000 linesize 100 feedback off\n%s;\nquit\n' "$(query $n)" >"$work/q$n.sql"
    printf '%s;\n' "$(query $n)" >"$work/s$n.sql"
    # The same rows as a report: a break every 10 rows with sums, and a
    # grand total, which must stream too.
    printf 'connect BENCH/bench@BENCH\nset pagesize 50000 linesize 100 feedback off\nbreak on grp skip 1 on report\ncompute sum avg of amount on grp report\nselect cast(i / 10 as integer) as grp, id, amount from (%s);\nquit\n' \
        "$(query $n | sed 's/ as id,/ as id, i,/')" >"$work/r$n.sql"
done

# "seconds kilobytes" of one run, output to /dev/null.
measure() {
    /usr/bin/time -f '%e %M' -o "$work/time" "$@" >/dev/null 2>"$work/stderr" || {
        echo "bench_sqlplus: failed: $*" >&2
        cat "$work/stderr" >&2
        exit 1
    }
    cat "$work/time"
}
run_standin() { (cd "$work" && TNS_ADMIN=$work measure "$OLDPWD/$standin" -S /nolog "@q$1.sql"); }
run_sqlite() { measure sqlite3 -column -header "$work/bench.db" ".read $work/s$1.sql"; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

ratios=() st=() qt=() sm=0 qm=0
run_standin 1000000 >/dev/null; run_sqlite 1000000 >/dev/null # warm-up
for ((i = 0; i < runs; i++)); do
    read -r a am < <(run_standin 1000000)
    read -r b bm < <(run_sqlite 1000000)
    st+=("$a"); qt+=("$b")
    ratios+=("$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.4f", (b > 0 ? a / b : 0) }')")
    ((am > sm)) && sm=$am
    ((bm > qm)) && qm=$bm
done
read -r _ small < <(run_standin 100000)
run_report() { (cd "$work" && TNS_ADMIN=$work measure "$OLDPWD/$standin" -S /nolog "@r$1.sql"); }
read -r _ rsmall < <(run_report 100000)
read -r _ rbig < <(run_report 1000000)
awk -v r="$(printf '%s\n' "${ratios[@]}" | median)" -v a="$(printf '%s\n' "${st[@]}" | median)" \
    -v b="$(printf '%s\n' "${qt[@]}" | median)" -v n="$runs" -v sm="$sm" -v qm="$qm" -v small="$small" -v rsmall="$rsmall" -v rbig="$rbig" 'BEGIN {
    printf "sqlplus: 1,000,000-row query to /dev/null: time ratio pellix-sqlplus/sqlite3 -column %.2f (median of %d runs; %.2f s vs %.2f s; target 1.0 or less)\n", r, n, a, b
    printf "sqlplus: peak memory ratio at 1,000,000 vs 100,000 rows %.2f (%.1f MB vs %.1f MB; flat is 1.0); sqlite3 -column %.1f MB\n", (small > 0 ? sm / small : 0), sm / 1024, small / 1024, qm / 1024
    printf "sqlplus: BREAK/COMPUTE report peak memory ratio at 1,000,000 vs 100,000 rows %.2f (%.1f MB vs %.1f MB; flat is 1.0)\n", (rsmall > 0 ? rbig / rsmall : 0), rbig / 1024, rsmall / 1024
}'
