REM The statements with the most total execution time, from the
REM pg_stat_statements extension, with their mean time. Where the extension
REM is missing (or not preloaded) the script says so instead of failing: the
REM statistics view is only named inside a string that runs when it exists.
REM Column names differ between extension versions (total_exec_time from
REM 1.8, PostgreSQL 13; total_time before), so each row is read through
REM to_jsonb. Whether the library is preloaded shows in its settings, which
REM every role may read (shared_preload_libraries needs pg_read_all_settings).
SET LINESIZE 200 PAGESIZE 60
SET VERIFY OFF
COLUMN note FORMAT A110
COLUMN query FORMAT A80
SELECT 'pg_stat_statements is not available in this database: preload it and CREATE EXTENSION pg_stat_statements' AS note
 WHERE to_regclass('pg_stat_statements') IS NULL
    OR NOT EXISTS (SELECT 1 FROM pg_settings WHERE name = 'pg_stat_statements.max');
SELECT x.calls, x.total_ms, x.mean_ms, x.rows_returned, x.query
  FROM (SELECT query_to_xml(
                 CASE WHEN to_regclass('pg_stat_statements') IS NULL
                        OR NOT EXISTS (SELECT 1 FROM pg_settings WHERE name = 'pg_stat_statements.max')
                      THEN 'SELECT 1 WHERE false'
                      ELSE format('SELECT calls, round(total_ms, 1) AS total_ms, round(mean_ms, 2) AS mean_ms,'
                                  ' rows AS rows_returned, left(regexp_replace(query, %L, %L, %L), 80) AS query'
                                  ' FROM (SELECT s.calls, s.rows, s.query,'
                                  ' coalesce(j->>%L, j->>%L)::numeric AS total_ms,'
                                  ' coalesce(j->>%L, j->>%L)::numeric AS mean_ms'
                                  ' FROM pg_stat_statements s, to_jsonb(s) j) p'
                                  ' WHERE mean_ms >= %s ORDER BY total_ms DESC LIMIT %s',
                                  '\s+', ' ', 'g',
                                  'total_exec_time', 'total_time', 'mean_exec_time', 'mean_time',
                                  coalesce(nullif(btrim($arg$&2.$arg$), '')::numeric, 0),
                                  coalesce(nullif(btrim($arg$&1.$arg$), '')::integer, 20))
                 END, false, false, '') AS doc) d,
       XMLTABLE('/table/row' PASSING d.doc
                COLUMNS calls bigint, total_ms numeric, mean_ms numeric,
                        rows_returned bigint, query text) x;
