REM Indexes of the schemas that match the pattern (% for all), largest first,
REM with how often each was used since the statistics were last reset.
SET LINESIZE 180 PAGESIZE 60
SET VERIFY OFF
COLUMN schema_name FORMAT A30
COLUMN table_name FORMAT A40
COLUMN index_name FORMAT A40
COLUMN is_unique FORMAT A9
COLUMN is_primary FORMAT A10
SELECT s.schemaname AS schema_name,
       s.relname AS table_name,
       s.indexrelname AS index_name,
       round(pg_relation_size(s.indexrelid) / 1048576.0, 2) AS size_mb,
       s.idx_scan AS scans,
       i.indisunique AS is_unique,
       i.indisprimary AS is_primary
  FROM pg_stat_user_indexes s
  JOIN pg_index i ON i.indexrelid = s.indexrelid
 WHERE s.schemaname ILIKE $arg$&1.$arg$
 ORDER BY pg_relation_size(s.indexrelid) DESC, 1, 2, 3
 LIMIT 100;
