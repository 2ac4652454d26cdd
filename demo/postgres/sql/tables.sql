REM The 50 largest tables of the schemas that match the pattern (% for all).
REM Names arrive in capitals from the prompt, so the match ignores case.
REM A partitioned table counts every partition below it (PostgreSQL 12 on).
SET LINESIZE 180 PAGESIZE 60
SET VERIFY OFF
COLUMN schema_name FORMAT A30
COLUMN table_name FORMAT A40
COLUMN kind FORMAT A11
WITH t AS (
  SELECT n.nspname, c.relname,
         CASE c.relkind WHEN 'p' THEN 'partitioned' WHEN 'm' THEN 'matview'
              ELSE CASE WHEN c.relispartition THEN 'partition' ELSE 'table' END END AS kind,
         sz.est_rows, sz.table_bytes, sz.index_bytes
    FROM pg_class c
    JOIN pg_namespace n ON n.oid = c.relnamespace
    CROSS JOIN LATERAL (
      SELECT sum(greatest(p.reltuples, 0))::bigint AS est_rows,
             sum(pg_table_size(p.oid)) AS table_bytes,
             sum(pg_indexes_size(p.oid)) AS index_bytes
        FROM (SELECT relid FROM pg_partition_tree(c.oid) UNION SELECT c.oid) pt
        JOIN pg_class p ON p.oid = pt.relid
       WHERE p.relkind IN ('r', 'm')) sz
   WHERE c.relkind IN ('r', 'p', 'm')
     AND n.nspname NOT IN ('pg_catalog', 'information_schema')
     AND n.nspname NOT LIKE 'pg\_toast%'
     AND n.nspname ILIKE $arg$&1.$arg$
)
SELECT nspname AS schema_name,
       relname AS table_name,
       kind,
       coalesce(est_rows, 0) AS est_rows,
       round(coalesce(table_bytes, 0) / 1048576.0, 2) AS table_mb,
       round(coalesce(index_bytes, 0) / 1048576.0, 2) AS index_mb,
       round(coalesce(table_bytes + index_bytes, 0) / 1048576.0, 2) AS total_mb
  FROM t
 ORDER BY coalesce(table_bytes + index_bytes, 0) DESC, 1, 2
 LIMIT 50;
