REM Sessions of the server, oldest open transaction first.
SET LINESIZE 220 PAGESIZE 50
COLUMN user_name FORMAT A20
COLUMN database FORMAT A30
COLUMN client FORMAT A15
COLUMN state FORMAT A19
COLUMN backend_type FORMAT A20
COLUMN xact_age FORMAT A12
COLUMN waiting FORMAT A32
COLUMN query FORMAT A50
SELECT a.pid,
       a.usename AS user_name,
       a.datname AS database,
       CASE WHEN a.client_port = -1 THEN 'socket' ELSE host(a.client_addr) END AS client,
       a.state,
       a.backend_type,
       date_trunc('second', now() - a.xact_start)::text AS xact_age,
       a.wait_event_type || ':' || a.wait_event AS waiting,
       left(regexp_replace(a.query, '\s+', ' ', 'g'), 50) AS query
  FROM pg_stat_activity a
 WHERE a.pid <> pg_backend_pid()
 ORDER BY a.xact_start NULLS LAST, a.backend_start;
