REM Client connections against max_connections (the reserved superuser
REM slots are not open to others), then by database, user and state.
SET LINESIZE 160 PAGESIZE 60
COLUMN database FORMAT A30
COLUMN user_name FORMAT A30
COLUMN state FORMAT A29
COLUMN longest_in_state FORMAT A16
SELECT count(*) FILTER (WHERE backend_type = 'client backend') AS clients,
       current_setting('max_connections')::int AS max_connections,
       current_setting('superuser_reserved_connections')::int AS reserved,
       round(100.0 * count(*) FILTER (WHERE backend_type = 'client backend')
             / (current_setting('max_connections')::int - current_setting('superuser_reserved_connections')::int), 1)
         AS pct_of_open_slots,
       count(*) FILTER (WHERE backend_type = 'client backend' AND state = 'idle in transaction') AS idle_in_xact
  FROM pg_stat_activity;
PROMPT
PROMPT Connections by database, user and state
SELECT a.datname AS database,
       a.usename AS user_name,
       coalesce(a.state, 'unknown') AS state,
       count(*) AS connections,
       date_trunc('second', now() - min(a.state_change))::text AS longest_in_state
  FROM pg_stat_activity a
 WHERE a.backend_type = 'client backend'
 GROUP BY 1, 2, 3
 ORDER BY 4 DESC, 1, 2, 3;
