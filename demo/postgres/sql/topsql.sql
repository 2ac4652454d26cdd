REM The 20 statements with the most total execution time, with their I/O:
REM shared blocks read from disk or found in the cache, temporary blocks
REM written, and the time spent reading (track_io_timing). From the
REM pg_stat_statements extension; each row is read through to_jsonb, since
REM column names differ between its versions.
SET LINESIZE 220 PAGESIZE 60
COLUMN note FORMAT A110
COLUMN query FORMAT A70
SELECT 'pg_stat_statements is not available in this database: preload it and CREATE EXTENSION pg_stat_statements' AS note
 WHERE to_regclass('pg_stat_statements') IS NULL
    OR NOT EXISTS (SELECT 1 FROM pg_settings WHERE name = 'pg_stat_statements.max');
SELECT x.calls, x.total_ms, x.mean_ms, x.hit_pct, x.blks_read, x.temp_written, x.read_ms, x.query
  FROM (SELECT query_to_xml(
                 CASE WHEN to_regclass('pg_stat_statements') IS NULL
                        OR NOT EXISTS (SELECT 1 FROM pg_settings WHERE name = 'pg_stat_statements.max')
                      THEN 'SELECT 1 WHERE false'
                      ELSE format('SELECT s.calls,'
                                  ' round(coalesce(j->>%L, j->>%L)::numeric, 1) AS total_ms,'
                                  ' round(coalesce(j->>%L, j->>%L)::numeric, 2) AS mean_ms,'
                                  ' round(100.0 * s.shared_blks_hit / nullif(s.shared_blks_hit + s.shared_blks_read, 0), 1) AS hit_pct,'
                                  ' s.shared_blks_read AS blks_read, s.temp_blks_written AS temp_written,'
                                  ' round(coalesce(j->>%L, j->>%L)::numeric, 1) AS read_ms,'
                                  ' left(regexp_replace(s.query, %L, %L, %L), 70) AS query'
                                  ' FROM pg_stat_statements s, to_jsonb(s) j'
                                  ' ORDER BY coalesce(j->>%L, j->>%L)::numeric DESC LIMIT 20',
                                  'total_exec_time', 'total_time', 'mean_exec_time', 'mean_time',
                                  'shared_blk_read_time', 'blk_read_time', '\s+', ' ', 'g',
                                  'total_exec_time', 'total_time')
                 END, false, false, '') AS doc) d,
       XMLTABLE('/table/row' PASSING d.doc
                COLUMNS calls bigint, total_ms numeric, mean_ms numeric, hit_pct numeric, blks_read bigint,
                        temp_written bigint, read_ms numeric, query text) x;
