REM Estimated table bloat: pages in use against the pages the live rows
REM would need, from the planner statistics (run ANALYZE first). A table
REM whose statistics are missing, or hidden from this role, shows
REM "no estimate" and says why instead of a made-up 0 %.
SET LINESIZE 200 PAGESIZE 60
COLUMN schema_name FORMAT A30
COLUMN table_name FORMAT A40
COLUMN bloat_pct FORMAT A11
COLUMN why_no_estimate FORMAT A32
COLUMN note FORMAT A120
SELECT 'This role cannot read the statistics of ' || count(*)
       || ' table(s): they show no estimate. Run the task as their owner, a superuser, or grant SELECT on them.' AS note
  FROM pg_class c
  JOIN pg_namespace n ON n.oid = c.relnamespace
 WHERE c.relkind IN ('r', 'm')
   AND c.relpages > 0
   AND n.nspname NOT IN ('pg_catalog', 'information_schema')
   AND n.nspname NOT LIKE 'pg\_toast%'
   AND NOT has_table_privilege(c.oid, 'SELECT')
HAVING count(*) > 0;
WITH t AS (
  SELECT c.oid, n.nspname, c.relname, c.relpages::numeric AS relpages, c.reltuples::numeric AS reltuples,
         current_setting('block_size')::numeric AS bs,
         (SELECT count(*) FROM pg_attribute a
           WHERE a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped) AS ncols,
         st.nstats, st.row_width
    FROM pg_class c
    JOIN pg_namespace n ON n.oid = c.relnamespace
    CROSS JOIN LATERAL (
      -- Inherited rows describe a whole inheritance tree; counting them too
      -- would double the row width of a parent table.
      SELECT count(*) AS nstats,
             sum((1 - coalesce(s.null_frac, 0)) * coalesce(s.avg_width, 0))::numeric AS row_width
        FROM pg_stats s
       WHERE s.schemaname = n.nspname AND s.tablename = c.relname AND NOT s.inherited) st
   WHERE c.relkind IN ('r', 'm')
     AND c.relpages > 0
     AND n.nspname NOT IN ('pg_catalog', 'information_schema')
     AND n.nspname NOT LIKE 'pg\_toast%'
), e AS (
  SELECT t.*,
         CASE WHEN t.reltuples >= 0 AND t.ncols > 0 AND t.nstats >= t.ncols
              THEN ceil(t.reltuples * (t.row_width + 28) / (t.bs - 24)) END AS expected_pages
    FROM t
)
SELECT e.nspname AS schema_name,
       e.relname AS table_name,
       e.relpages AS pages,
       e.expected_pages::bigint AS expected_pages,
       -- GREATEST ignores a NULL: without an estimate it would say 0 %.
       CASE WHEN e.expected_pages IS NULL THEN 'no estimate'
            ELSE round(100 * greatest(0, e.relpages - e.expected_pages) / e.relpages, 1)::text END AS bloat_pct,
       CASE WHEN e.expected_pages IS NOT NULL
            THEN round(greatest(0, e.relpages - e.expected_pages) * e.bs / 1048576.0, 2) END AS bloat_mb,
       CASE WHEN e.expected_pages IS NOT NULL THEN NULL
            WHEN NOT has_table_privilege(e.oid, 'SELECT') THEN 'statistics hidden from this role'
            WHEN e.nstats = 0 OR e.reltuples < 0 THEN 'not analyzed'
            ELSE 'statistics incomplete' END AS why_no_estimate,
       s.n_dead_tup AS dead_rows,
       s.last_autovacuum
  FROM e
  LEFT JOIN pg_stat_all_tables s ON s.relid = e.oid
 ORDER BY CASE WHEN e.expected_pages IS NOT NULL THEN greatest(0, e.relpages - e.expected_pages) END DESC NULLS LAST, 1, 2
 LIMIT 50;
