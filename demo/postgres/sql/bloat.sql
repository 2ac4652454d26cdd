REM Estimated table bloat: pages in use against the pages the live rows
REM would need, from the planner statistics (run ANALYZE first).
SET LINESIZE 160 PAGESIZE 60
COLUMN schema_name FORMAT A20
COLUMN table_name FORMAT A30
WITH t AS (
  SELECT n.nspname, c.relname, c.relpages::numeric AS relpages, c.reltuples::numeric AS reltuples,
         current_setting('block_size')::numeric AS bs,
         (SELECT sum((1 - coalesce(st.null_frac, 0)) * coalesce(st.avg_width, 0))::numeric
            FROM pg_stats st
           WHERE st.schemaname = n.nspname AND st.tablename = c.relname) AS row_width
    FROM pg_class c
    JOIN pg_namespace n ON n.oid = c.relnamespace
   WHERE c.relkind = 'r'
     AND c.relpages > 0
     AND n.nspname NOT IN ('pg_catalog', 'information_schema')
), e AS (
  SELECT t.*,
         CASE WHEN t.reltuples >= 0 AND t.row_width IS NOT NULL
              THEN ceil(t.reltuples * (t.row_width + 28) / (t.bs - 24)) END AS expected_pages
    FROM t
)
SELECT e.nspname AS schema_name,
       e.relname AS table_name,
       e.relpages AS pages,
       e.expected_pages::bigint AS expected_pages,
       round(100 * greatest(0, e.relpages - e.expected_pages) / e.relpages, 1) AS bloat_pct,
       round(greatest(0, e.relpages - e.expected_pages) * e.bs / 1048576.0, 2) AS bloat_mb,
       s.n_dead_tup AS dead_rows,
       s.last_autovacuum
  FROM e
  LEFT JOIN pg_stat_user_tables s ON s.schemaname = e.nspname AND s.relname = e.relname
 ORDER BY greatest(0, e.relpages - e.expected_pages) DESC NULLS LAST, 1, 2
 LIMIT 50;
