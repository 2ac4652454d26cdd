REM Vacuum and analyze health of the tables of this database (most dead rows
REM first), then the vacuums running now in any database.
SET LINESIZE 220 PAGESIZE 60
COLUMN schema_name FORMAT A30
COLUMN table_name FORMAT A40
COLUMN last_vacuum FORMAT A19
COLUMN last_analyze FORMAT A19
SELECT s.schemaname AS schema_name,
       s.relname AS table_name,
       s.n_live_tup AS live_rows,
       s.n_dead_tup AS dead_rows,
       round(100.0 * s.n_dead_tup / nullif(s.n_live_tup + s.n_dead_tup, 0), 1) AS dead_pct,
       s.n_mod_since_analyze AS changed_since_analyze,
       to_char(greatest(s.last_vacuum, s.last_autovacuum), 'YYYY-MM-DD HH24:MI:SS') AS last_vacuum,
       to_char(greatest(s.last_analyze, s.last_autoanalyze), 'YYYY-MM-DD HH24:MI:SS') AS last_analyze,
       s.autovacuum_count AS autovacuums
  FROM pg_stat_all_tables s
 WHERE s.schemaname NOT IN ('pg_catalog', 'information_schema')
   AND s.schemaname NOT LIKE 'pg\_toast%'
 ORDER BY s.n_dead_tup DESC, 1, 2
 LIMIT 30;
PROMPT
PROMPT Vacuums running now
COLUMN database FORMAT A30
COLUMN relation FORMAT A40
COLUMN phase FORMAT A30
COLUMN running FORMAT A12
SELECT p.pid,
       p.datname AS database,
       coalesce(c.relname, p.relid::text) AS relation,
       p.phase,
       round(100.0 * p.heap_blks_scanned / nullif(p.heap_blks_total, 0), 1) AS scanned_pct,
       p.index_vacuum_count AS index_passes,
       date_trunc('second', now() - a.xact_start)::text AS running,
       a.query LIKE 'autovacuum:%' AS auto
  FROM pg_stat_progress_vacuum p
  LEFT JOIN pg_class c ON c.oid = p.relid AND p.datid = (SELECT oid FROM pg_database WHERE datname = current_database())
  LEFT JOIN pg_stat_activity a ON a.pid = p.pid
 ORDER BY p.pid;
PROMPT
PROMPT Autovacuum workers busy against autovacuum_max_workers
COLUMN autovacuum FORMAT A10
SELECT count(*) FILTER (WHERE backend_type = 'autovacuum worker') AS workers_busy,
       current_setting('autovacuum_max_workers')::int AS max_workers,
       current_setting('autovacuum') AS autovacuum
  FROM pg_stat_activity;
