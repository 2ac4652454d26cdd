REM Locks held or awaited by other sessions; sessions that wait come first.
SET LINESIZE 200 PAGESIZE 50
COLUMN user_name FORMAT A14
COLUMN blocked_by FORMAT A14
COLUMN locktype FORMAT A13
COLUMN mode FORMAT A24
COLUMN object FORMAT A30
COLUMN waited FORMAT A12
COLUMN granted FORMAT A7
COLUMN query FORMAT A40
SELECT l.pid,
       a.usename AS user_name,
       nullif(array_to_string(pg_blocking_pids(l.pid), ','), '') AS blocked_by,
       l.locktype,
       l.mode,
       l.granted,
       coalesce(l.relation::regclass::text, l.transactionid::text, l.virtualxid) AS object,
       date_trunc('second', now() - a.query_start)::text AS waited,
       left(regexp_replace(a.query, '\s+', ' ', 'g'), 40) AS query
  FROM pg_locks l
  LEFT JOIN pg_stat_activity a ON a.pid = l.pid
 WHERE l.pid IS DISTINCT FROM pg_backend_pid()
 ORDER BY l.granted, cardinality(pg_blocking_pids(l.pid)) DESC, l.pid;
PROMPT
PROMPT Sessions waiting for a lock
SELECT count(*) AS blocked_sessions
  FROM pg_stat_activity
 WHERE cardinality(pg_blocking_pids(pid)) > 0;
