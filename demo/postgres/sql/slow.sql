REM The statements with the highest mean execution time, from the
REM pg_stat_statements extension. Where the extension is missing (or not
REM preloaded) the script says so instead of failing: the statistics view is
REM only named inside a string that runs when it exists.
SET LINESIZE 200 PAGESIZE 60
SET VERIFY OFF
COLUMN note FORMAT A100
COLUMN query FORMAT A80
SELECT 'pg_stat_statements is not available in this database: preload it and CREATE EXTENSION pg_stat_statements' AS note
 WHERE to_regclass('pg_stat_statements') IS NULL
    OR current_setting('shared_preload_libraries') NOT LIKE '%pg_stat_statements%';
SELECT x.calls, x.total_ms, x.mean_ms, x.rows_returned, x.query
  FROM (SELECT query_to_xml(
                 CASE WHEN to_regclass('pg_stat_statements') IS NULL
                        OR current_setting('shared_preload_libraries') NOT LIKE '%pg_stat_statements%'
                      THEN 'SELECT 1 WHERE false'
                      ELSE format('SELECT calls, round(total_exec_time::numeric, 1) AS total_ms,'
                                  ' round(mean_exec_time::numeric, 2) AS mean_ms, rows AS rows_returned,'
                                  ' left(regexp_replace(query, %L, %L, %L), 80) AS query'
                                  ' FROM pg_stat_statements WHERE mean_exec_time >= %s'
                                  ' ORDER BY mean_exec_time DESC LIMIT %s',
                                  '\s+', ' ', 'g',
                                  coalesce(nullif(btrim($arg$&2.$arg$), '')::numeric, 0),
                                  coalesce(nullif(btrim($arg$&1.$arg$), '')::integer, 20))
                 END, false, false, '') AS doc) d,
       XMLTABLE('/table/row' PASSING d.doc
                COLUMNS calls bigint, total_ms numeric, mean_ms numeric,
                        rows_returned bigint, query text) x;
