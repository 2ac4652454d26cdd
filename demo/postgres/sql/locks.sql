REM Sessions that wait for a lock, each with the session that blocks it,
REM then the sessions at the head of a chain. The time a lock wait started
REM is known from PostgreSQL 14 (pg_locks.waitstart, read through to_jsonb
REM so that the script runs on older servers too); before, the wait is
REM counted from the start of the statement.
SET LINESIZE 220 PAGESIZE 50
COLUMN waiting_user FORMAT A20
COLUMN waiting_for FORMAT A12
COLUMN waiting_query FORMAT A40
COLUMN blocking_user FORMAT A20
COLUMN blocking_state FORMAT A19
COLUMN blocker_xact_age FORMAT A12
COLUMN blocking_query FORMAT A40
SELECT w.pid AS waiting_pid,
       w.usename AS waiting_user,
       date_trunc('second', now() - coalesce(lw.waitstart, w.query_start))::text AS waiting_for,
       left(regexp_replace(w.query, '\s+', ' ', 'g'), 40) AS waiting_query,
       bp.pid AS blocking_pid,
       b.usename AS blocking_user,
       b.state AS blocking_state,
       date_trunc('second', now() - b.xact_start)::text AS blocker_xact_age,
       left(regexp_replace(b.query, '\s+', ' ', 'g'), 40) AS blocking_query
  FROM pg_stat_activity w
 CROSS JOIN LATERAL unnest(pg_blocking_pids(w.pid)) AS bp(pid)
  LEFT JOIN pg_stat_activity b ON b.pid = bp.pid
  LEFT JOIN LATERAL (SELECT min((to_jsonb(l) ->> 'waitstart')::timestamptz) AS waitstart
                       FROM pg_locks l
                      WHERE l.pid = w.pid AND NOT l.granted) lw ON true
 ORDER BY coalesce(lw.waitstart, w.query_start), w.pid, bp.pid;
PROMPT
PROMPT Sessions that block others and wait for no one (end one with SELECT pg_terminate_backend(pid))
COLUMN user_name FORMAT A20
COLUMN state FORMAT A19
COLUMN xact_age FORMAT A12
COLUMN query FORMAT A60
SELECT h.pid,
       h.usename AS user_name,
       h.state,
       date_trunc('second', now() - h.xact_start)::text AS xact_age,
       (SELECT count(*) FROM pg_stat_activity w WHERE h.pid = ANY (pg_blocking_pids(w.pid))) AS waiters,
       left(regexp_replace(h.query, '\s+', ' ', 'g'), 60) AS query
  FROM pg_stat_activity h
 WHERE cardinality(pg_blocking_pids(h.pid)) = 0
   AND EXISTS (SELECT 1 FROM pg_stat_activity w WHERE h.pid = ANY (pg_blocking_pids(w.pid)))
 ORDER BY 5 DESC, 1;
PROMPT
PROMPT Sessions waiting for a lock
SELECT count(*) AS blocked_sessions
  FROM pg_stat_activity
 WHERE cardinality(pg_blocking_pids(pid)) > 0;
