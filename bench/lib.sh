# Helpers for the benchmark modules (sourced by bench/run.sh before each module).

# Microseconds since the epoch, without starting a process.
bench_now_us() {
  local t=${EPOCHREALTIME/./}
  echo "$t"
}

# Median of integers given as arguments.
bench_median() {
  printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}

# bench_compare LABEL FUNC_A FUNC_B [NOTE]
# Runs the shell functions FUNC_A and FUNC_B alternately PELLIX_BENCH_RUNS
# times each (after one warm-up of each), and prints
#   LABEL: ratio R (A med ms vs B med ms, median of N runs) NOTE
# R is median(A) / median(B). Both sides run in the same conditions, so
# machine load shows in both.
bench_compare() {
  local label=$1 fa=$2 fb=$3 note=${4:-}
  local runs=${PELLIX_BENCH_RUNS:-30} i t0 t1
  local -a ta=() tb=()
  "$fa" && "$fb"
  for ((i = 0; i < runs; i++)); do
    t0=$(bench_now_us); "$fa"; t1=$(bench_now_us); ta+=($((t1 - t0)))
    t0=$(bench_now_us); "$fb"; t1=$(bench_now_us); tb+=($((t1 - t0)))
  done
  local ma mb
  ma=$(bench_median "${ta[@]}")
  mb=$(bench_median "${tb[@]}")
  awk -v l="$label" -v a="$ma" -v b="$mb" -v n="$runs" -v note="$note" -v fa="$fa" -v fb="$fb" 'BEGIN {
    printf "%s: ratio %.2f (%s %.1f ms vs %s %.1f ms, median of %d runs)%s\n",
      l, (b > 0 ? a / b : 0), fa, a / 1000, fb, b / 1000, n, (note == "" ? "" : " " note) }'
}

# bench_fake_oracle CLIENT LABEL DESCRIPTION
# In the current directory: a fake Oracle home whose sqlplus runs CLIENT
# (shell lines, printf escapes), the registry file naming it, and a catalogue
# of one task without prompt (index 0, SQL file sql8\t.sql); exports what
# pellix needs to find them.
bench_fake_oracle() {
  mkdir -p oracle/bin sql8
  printf "#!/bin/sh\\n$1\\n" > oracle/bin/sqlplus
  chmod 755 oracle/bin/sqlplus
  printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\ORACLE]\r\n"ORACLE_SID"="DEMO"\r\n"ORACLE_HOME"="%s"\r\n' \
    "$PWD/oracle" > pellix.reg
  printf '[DLGBOX]\r\n[TASK]\r\n"Bench","%s","sql7\\t.sql","sql8\\t.sql","*NONE","%s"\r\n' "$2" "$3" > Pellix.ini
  printf 'select 1 from dual;\r\n' > sql8/t.sql
  export PELLIX_REGISTRY="$PWD/pellix.reg" PATH="$PWD/oracle/bin:$PATH"
  unset ORACLE_HOME TNS_ADMIN PELLIX_PASSWORD PELLIX_INITIAL_PASSWORD
}
