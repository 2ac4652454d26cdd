#!/usr/bin/env bash
# The SQL*Plus stand-in against psql on the same 1,000,000-row query, both
# writing their layouts (SQL*Plus's, psql's aligned) to /dev/null: median
# wall time of each, their ratio (target 1.0 or less) and peak memory.
#
#   bench/bench_pg.sh [BUILD_DIR]      # default: $PELLIX_BUILD_DIR, else build
#
# Uses the server named by PELLIX_PG_ENV when set, else starts a private one
# (scripts/pg-test-server.sh) under the build folder and stops it at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${1:-${PELLIX_BUILD_DIR:-build}}
# Each run streams a million rows each way; PELLIX_BENCH_PG_RUNS may ask for fewer.
runs=${PELLIX_BENCH_PG_RUNS:-${PELLIX_BENCH_RUNS:-5}}
rows=${PELLIX_BENCH_PG_ROWS:-1000000}

case $build in /*) ;; *) build=$root/$build ;; esac
standin=$build/bin/pellix-sqlplus
if [ ! -x "$standin" ]; then
    echo "bench_pg: $standin is missing; build first" >&2
    exit 1
fi
if [ ! -x /usr/bin/time ]; then
    echo "bench_pg: /usr/bin/time is missing (Debian package time)" >&2
    exit 1
fi

work=$(mktemp -d)
started=""
cleanup() {
    rm -rf "$work"
    if [ -n "$started" ]; then
        scripts/pg-test-server.sh stop "$build" || true
    fi
}
trap cleanup EXIT
trap "exit 130" INT TERM

env_file=${PELLIX_PG_ENV:-}
if [ -z "$env_file" ]; then
    started=yes
    env_file=$(scripts/pg-test-server.sh start "$build")
fi
# shellcheck disable=SC1090
. "$env_file"
psql=${PG_BIN:-/usr/lib/postgresql/15/bin}/psql
[ -x "$psql" ] || psql=$(command -v psql)

query="select g as id, 'name ' || g as name, g * 1.25 as amount, date '2024-01-01' + (g % 365) as day from generate_series(1, $rows) g"

# Passwords stay in 0600 files, as Pellix's own run does.
umask 077
printf '%s:%s:%s:%s:%s\n' "$PG_HOST" "$PG_PORT" "$PG_DB" "$PG_USER" "$PG_PASSWORD" >"$work/pgpass"
cat >"$work/tnsnames.ora" <<EOF
BENCH =
  (DESCRIPTION =
    (ADDRESS = (PROTOCOL = TCP)(HOST = $PG_HOST)(PORT = $PG_PORT))
    (CONNECT_DATA = (SERVICE_NAME = $PG_DB))
  )
EOF
cat >"$work/bench.sql" <<EOF
connect $PG_USER/$PG_PASSWORD@BENCH;
set linesize 100 pagesize 50000
$query;
quit;
EOF

# Prints "seconds kilobytes" of one run; output to /dev/null.
measure() {
    /usr/bin/time -f '%e %M' -o "$work/time" "$@" >/dev/null 2>"$work/stderr" || {
        echo "bench_pg: failed: $*" >&2
        cat "$work/stderr" >&2
        exit 1
    }
    cat "$work/time"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

standin_t=() psql_t=() standin_m=0 psql_m=0
for ((i = 0; i < runs; i++)); do
    read -r t m < <(cd "$work" && TNS_ADMIN=$work measure "$standin" -S /nolog @bench.sql)
    standin_t+=("$t")
    if ((m > standin_m)); then standin_m=$m; fi
    read -r t m < <(PGPASSFILE=$work/pgpass measure "$psql" -X -q -h "$PG_HOST" -p "$PG_PORT" -U "$PG_USER" -d "$PG_DB" -c "$query")
    psql_t+=("$t")
    if ((m > psql_m)); then psql_m=$m; fi
done

s=$(printf '%s\n' "${standin_t[@]}" | median)
p=$(printf '%s\n' "${psql_t[@]}" | median)
awk -v s="$s" -v p="$p" -v sm="$standin_m" -v pm="$psql_m" -v n="$rows" -v r="$runs" 'BEGIN {
    printf "pg: %d-row query to /dev/null, median of %d runs: pellix-sqlplus %.2f s, psql (aligned) %.2f s\n", n, r, s, p
    printf "pg: time ratio pellix-sqlplus/psql %.2f (target 1.0 or less)\n", (p > 0 ? s / p : 0)
    printf "pg: peak memory pellix-sqlplus %.1f MB, psql %.1f MB, ratio %.2f\n", sm / 1024, pm / 1024, (pm > 0 ? sm / pm : 0)
}'
