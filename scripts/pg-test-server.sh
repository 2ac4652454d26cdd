#!/usr/bin/env bash
# A private PostgreSQL server for the tests.
#
#   scripts/pg-test-server.sh start BUILD_DIR   # initdb (once), start, print the env file path
#   scripts/pg-test-server.sh stop  BUILD_DIR   # stop; safe to call at any time, also twice
#   scripts/pg-test-server.sh env   BUILD_DIR   # print the env file path when the server runs
#
# The server keeps everything under BUILD_DIR/pg-test: its data folder, its
# Unix socket (inside the data folder, never /var/run/postgresql), its log
# and the env file the tests read (PG_HOST, PG_PORT, PG_DB, PG_USER,
# PG_PASSWORD, PG_SOCKET_DIR, PG_OS_USER). It listens on 127.0.0.1 only, on
# a port found free at start. When run as root it runs as the unprivileged
# `postgres` account, since PostgreSQL refuses to run as root.
#
# Roles: the test role (password, scram-sha-256 over TCP) owns the test
# database (pellix_test, with pg_stat_statements where it is installed) and a
# second one without extensions (pellix_plain); a role named after the operating-system user who runs the tests
# may log in over the socket with peer authentication, which is what
# "connect /@alias" exercises. A role without pg_monitor (pellix_nopriv, same
# password) shows what the catalogue's tasks do for an ordinary user.
set -euo pipefail

usage() {
    echo "usage: $0 start|stop|env BUILD_DIR" >&2
    exit 2
}

[ $# -eq 2 ] || usage
action=$1
build_dir=$(cd "$2" 2>/dev/null && pwd) || { echo "pg-test-server: no such folder: $2" >&2; exit 2; }

base=$build_dir/pg-test
# The server runs as the postgres account when we are root. Where that
# account cannot reach the build folder (a private parent such as /root),
# the server's files go to a folder of their own in /tmp, named after the
# build folder so that stop finds it again.
if [ "$(id -u)" -eq 0 ] && id postgres >/dev/null 2>&1 &&
    ! runuser -u postgres -- test -x "$build_dir" 2>/dev/null; then
    base=/tmp/pellix-pg-$(printf '%s' "$build_dir" | sha256sum | cut -c1-16)
    if [ -e "$base" ] && [ ! -O "$base" ] && [ "$(stat -c %U "$base")" != postgres ]; then
        echo "pg-test-server: $base belongs to someone else" >&2
        exit 1
    fi
fi
data=$base/data
log=$base/server.log
env_file=$base/pg.env

# The newest installed server wins.
pg_bin=""
for d in /usr/lib/postgresql/*/bin; do
    [ -x "$d/initdb" ] && [ -x "$d/pg_ctl" ] && pg_bin=$d
done
if [ -n "${PELLIX_PG_BIN:-}" ]; then
    pg_bin=$PELLIX_PG_BIN
fi

# Runs a server program as the account that owns the data folder.
run_as_owner() {
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

# 0 when something accepts connections on 127.0.0.1:$1.
port_in_use() {
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

free_port() {
    local p
    local start=$(( 20000 + RANDOM % 20000 ))
    for (( p = start; p < start + 200; p++ )); do
        if ! port_in_use "$p"; then
            echo "$p"
            return 0
        fi
    done
    return 1
}

server_running() {
    [ -f "$data/postmaster.pid" ] && [ -n "$pg_bin" ] &&
        run_as_owner "$pg_bin/pg_ctl" -D "$data" status >/dev/null 2>&1
}

do_stop() {
    if [ -z "$pg_bin" ] || [ ! -d "$data" ]; then
        rm -f "$env_file"
        return 0
    fi
    if server_running; then
        # fast: roll back open sessions (a failed test may leave one behind).
        if ! run_as_owner "$pg_bin/pg_ctl" -D "$data" -m fast -w -t 30 stop >/dev/null 2>&1; then
            run_as_owner "$pg_bin/pg_ctl" -D "$data" -m immediate -w -t 30 stop >/dev/null 2>&1 || true
        fi
    fi
    rm -f "$env_file"
}

do_start() {
    if [ -z "$pg_bin" ]; then
        echo "pg-test-server: no PostgreSQL server found under /usr/lib/postgresql/*/bin" >&2
        return 1
    fi
    if [ "$(id -u)" -eq 0 ] && ! id postgres >/dev/null 2>&1; then
        echo "pg-test-server: running as root but there is no postgres account" >&2
        return 1
    fi
    # A server left over from an interrupted run is stopped first: its port
    # and password are no longer known for sure.
    do_stop

    mkdir -p "$base"
    chmod 0755 "$base"
    if [ "$(id -u)" -eq 0 ]; then
        chown postgres: "$base"
        if ! runuser -u postgres -- test -w "$base"; then
            echo "pg-test-server: the postgres account cannot reach $base (check the parent folders' permissions)" >&2
            return 1
        fi
    fi

    local os_user
    os_user=$(id -un)
    local password
    password=$(head -c 18 /dev/urandom | base64 | tr -d '/+=' | head -c 20)

    if [ ! -f "$data/PG_VERSION" ]; then
        rm -rf "$data"
        run_as_owner "$pg_bin/initdb" -D "$data" -U postgres --auth-local=peer --auth-host=scram-sha-256 \
            -E UTF8 --locale=C.UTF-8 >"$base/initdb.log" 2>&1 ||
            run_as_owner "$pg_bin/initdb" -D "$data" -U postgres --auth-local=peer --auth-host=scram-sha-256 \
                -E UTF8 --no-locale >"$base/initdb.log" 2>&1 ||
            { echo "pg-test-server: initdb failed, see $base/initdb.log" >&2; return 1; }
    fi

    # Only loopback TCP with passwords, and peer over the private socket.
    # The file is ours: rewritten at every start.
    run_as_owner tee "$data/pg_hba.conf" >/dev/null <<'EOF'
# TYPE  DATABASE  USER  ADDRESS       METHOD
local   all       all                 peer
host    all       all   127.0.0.1/32  scram-sha-256
EOF
    local stats_conf="shared_preload_libraries = 'pg_stat_statements'"
    if [ ! -f "$(dirname "$pg_bin")/lib/pg_stat_statements.so" ]; then
        stats_conf="# pg_stat_statements is not installed"
    fi
    run_as_owner tee "$data/pellix-test.conf" >/dev/null <<EOF
listen_addresses = '127.0.0.1'
unix_socket_directories = '$data'
password_encryption = 'scram-sha-256'
fsync = off
synchronous_commit = off
full_page_writes = off
$stats_conf
EOF
    if ! grep -q "^include_if_exists = 'pellix-test.conf'" "$data/postgresql.conf"; then
        echo "include_if_exists = 'pellix-test.conf'" | run_as_owner tee -a "$data/postgresql.conf" >/dev/null
    fi

    local port tries=0
    while :; do
        port=$(free_port) || { echo "pg-test-server: no free port found" >&2; return 1; }
        if run_as_owner "$pg_bin/pg_ctl" -D "$data" -l "$log" -w -t 60 -o "-p $port" start >/dev/null 2>&1; then
            break
        fi
        # Someone may have taken the port between the probe and the start.
        tries=$((tries + 1))
        if [ $tries -ge 3 ]; then
            echo "pg-test-server: the server did not start, see $log" >&2
            tail -n 20 "$log" >&2 || true
            return 1
        fi
    done

    # Superuser work over the socket, as the postgres account (peer).
    psql_admin() {
        PGOPTIONS="-c client_min_messages=warning" run_as_owner "$pg_bin/psql" -X -q -v ON_ERROR_STOP=1 -h "$data" -p "$port" -U postgres -d "$1"
    }
    # The password travels on psql's standard input, never on a command line.
    psql_admin postgres >/dev/null <<EOF
DO \$do\$
BEGIN
  IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'pellix_test') THEN
    CREATE ROLE pellix_test LOGIN;
  END IF;
  IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'pellix_nopriv') THEN
    CREATE ROLE pellix_nopriv LOGIN;
  END IF;
  IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = '$os_user') THEN
    CREATE ROLE "$os_user" LOGIN;
  END IF;
END
\$do\$;
ALTER ROLE pellix_test PASSWORD '$password';
ALTER ROLE pellix_nopriv PASSWORD '$password';
GRANT pg_monitor TO pellix_test;
GRANT pg_monitor TO "$os_user";
SELECT 'CREATE DATABASE pellix_test OWNER pellix_test'
 WHERE NOT EXISTS (SELECT FROM pg_database WHERE datname = 'pellix_test')
\gexec
SELECT 'CREATE DATABASE pellix_plain OWNER pellix_test'
 WHERE NOT EXISTS (SELECT FROM pg_database WHERE datname = 'pellix_plain')
\gexec
GRANT CONNECT ON DATABASE pellix_test TO "$os_user";
EOF
    if [ -f "$(dirname "$pg_bin")/lib/pg_stat_statements.so" ]; then
        psql_admin pellix_test >/dev/null <<'EOF'
CREATE EXTENSION IF NOT EXISTS pg_stat_statements;
EOF
    fi

    local tmp
    tmp=$(mktemp "$base/pg.env.XXXXXX")
    chmod 0600 "$tmp"
    cat >"$tmp" <<EOF
PG_HOST=127.0.0.1
PG_PORT=$port
PG_DB=pellix_test
PG_PLAIN_DB=pellix_plain
PG_USER=pellix_test
PG_NOPRIV_USER=pellix_nopriv
PG_PASSWORD=$password
PG_SOCKET_DIR=$data
PG_OS_USER=$os_user
PG_BIN=$pg_bin
EOF
    mv "$tmp" "$env_file"
    echo "$env_file"
}

case $action in
start) do_start ;;
stop) do_stop ;;
env)
    if server_running && [ -f "$env_file" ]; then
        echo "$env_file"
    else
        echo "pg-test-server: not running" >&2
        exit 1
    fi
    ;;
*) usage ;;
esac
