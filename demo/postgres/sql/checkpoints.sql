REM Checkpoint health since the statistics were reset: checkpoints started
REM by the timer against those forced by WAL volume (many forced ones call
REM for a larger max_wal_size), write and sync time, and the buffers written
REM by checkpoints. PostgreSQL 17 moved these figures from pg_stat_bgwriter
REM to pg_stat_checkpointer: the script reads whichever exists.
SET LINESIZE 180 PAGESIZE 60
COLUMN stats_reset FORMAT A19
COLUMN checkpoint_timeout FORMAT A18
COLUMN max_wal_size FORMAT A12
SELECT x.timed,
       x.requested,
       round(100.0 * x.requested / nullif(x.timed + x.requested, 0), 1) AS requested_pct,
       round(x.write_ms / 1000) AS write_s,
       round(x.sync_ms / 1000) AS sync_s,
       x.buffers_written,
       to_char(x.stats_reset, 'YYYY-MM-DD HH24:MI:SS') AS stats_reset,
       current_setting('checkpoint_timeout') AS checkpoint_timeout,
       current_setting('max_wal_size') AS max_wal_size
  FROM (SELECT query_to_xml(
                 CASE WHEN to_regclass('pg_catalog.pg_stat_checkpointer') IS NOT NULL
                      THEN 'SELECT num_timed AS timed, num_requested AS requested, write_time AS write_ms,'
                           ' sync_time AS sync_ms, buffers_written, stats_reset FROM pg_catalog.pg_stat_checkpointer'
                      ELSE 'SELECT checkpoints_timed AS timed, checkpoints_req AS requested,'
                           ' checkpoint_write_time AS write_ms, checkpoint_sync_time AS sync_ms,'
                           ' buffers_checkpoint AS buffers_written, stats_reset FROM pg_catalog.pg_stat_bgwriter'
                 END, false, false, '') AS doc) d,
       XMLTABLE('/table/row' PASSING d.doc
                COLUMNS timed bigint, requested bigint, write_ms double precision, sync_ms double precision,
                        buffers_written bigint, stats_reset timestamptz) x;
