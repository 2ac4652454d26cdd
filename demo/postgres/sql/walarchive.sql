REM WAL archiving: whether it is on, the last WAL archived and the last that
REM failed (a failure newer than the last success means archiving is stuck
REM and pg_wal grows), then the size of pg_wal, which needs pg_monitor or a
REM superuser to read (pg_ls_waldir): the listing only runs for a role that
REM may execute it.
SET LINESIZE 200 PAGESIZE 60
COLUMN archive_mode FORMAT A12
COLUMN last_archived_wal FORMAT A24
COLUMN last_failed_wal FORMAT A24
COLUMN status FORMAT A8
COLUMN last_archived FORMAT A19
COLUMN last_failed FORMAT A19
SELECT current_setting('archive_mode') AS archive_mode,
       a.archived_count,
       a.last_archived_wal,
       to_char(a.last_archived_time, 'YYYY-MM-DD HH24:MI:SS') AS last_archived,
       a.failed_count,
       a.last_failed_wal,
       to_char(a.last_failed_time, 'YYYY-MM-DD HH24:MI:SS') AS last_failed,
       CASE WHEN a.last_failed_time > coalesce(a.last_archived_time, '-infinity') THEN 'FAILING' ELSE 'ok' END AS status
  FROM pg_stat_archiver a;
PROMPT
PROMPT Size of pg_wal against max_wal_size
COLUMN pg_wal FORMAT A50
COLUMN max_wal_size FORMAT A12
COLUMN wal_keep_size FORMAT A13
SELECT CASE WHEN has_function_privilege('pg_ls_waldir()', 'EXECUTE')
            THEN (xpath('/row/v/text()',
                        query_to_xml('SELECT count(*) || '' files, '' || pg_size_pretty(sum(size)) AS v FROM pg_ls_waldir()',
                                     false, true, '')))[1]::text
            ELSE 'not visible to this role (needs pg_monitor)' END AS pg_wal,
       current_setting('max_wal_size') AS max_wal_size,
       current_setting('wal_keep_size', true) AS wal_keep_size;
