REM The 50 largest tables of the schemas that match the pattern (% for all).
REM Names arrive in capitals from the prompt, so the match ignores case.
SET LINESIZE 160 PAGESIZE 60
SET VERIFY OFF
COLUMN schema_name FORMAT A20
COLUMN table_name FORMAT A30
BREAK ON REPORT
COMPUTE SUM LABEL Total OF table_mb index_mb total_mb ON REPORT
SELECT n.nspname AS schema_name,
       c.relname AS table_name,
       greatest(c.reltuples, 0)::bigint AS est_rows,
       round(pg_table_size(c.oid) / 1048576.0, 2) AS table_mb,
       round(pg_indexes_size(c.oid) / 1048576.0, 2) AS index_mb,
       round(pg_total_relation_size(c.oid) / 1048576.0, 2) AS total_mb
  FROM pg_class c
  JOIN pg_namespace n ON n.oid = c.relnamespace
 WHERE c.relkind IN ('r', 'p', 'm')
   AND n.nspname NOT IN ('pg_catalog', 'information_schema')
   AND n.nspname NOT LIKE 'pg\_toast%'
   AND n.nspname ILIKE $arg$&1.$arg$
 ORDER BY pg_total_relation_size(c.oid) DESC, 1, 2
 LIMIT 50;
