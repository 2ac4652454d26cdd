REM Per database since its statistics were reset: the share of block reads
REM found in shared buffers, commits and rollbacks, temporary files written
REM by queries short of work_mem, deadlocks and recovery conflicts.
SET LINESIZE 200 PAGESIZE 60
COLUMN database FORMAT A30
COLUMN temp_written FORMAT A12
COLUMN stats_reset FORMAT A19
SELECT d.datname AS database,
       round(100.0 * d.blks_hit / nullif(d.blks_hit + d.blks_read, 0), 2) AS cache_hit_pct,
       d.xact_commit AS commits,
       d.xact_rollback AS rollbacks,
       d.temp_files,
       pg_size_pretty(d.temp_bytes) AS temp_written,
       d.deadlocks,
       d.conflicts,
       to_char(d.stats_reset, 'YYYY-MM-DD HH24:MI:SS') AS stats_reset
  FROM pg_stat_database d
 WHERE d.datname IS NOT NULL
 ORDER BY d.datname;
