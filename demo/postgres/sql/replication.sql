REM Replication seen from this server: its role, the standbys streaming from
REM it (primary) or the primary it follows and its replay delay (standby),
REM and the slots with the state of the WAL they keep.
SET LINESIZE 180 PAGESIZE 50
COLUMN role FORMAT A8
COLUMN wal_level FORMAT A10
COLUMN standby_name FORMAT A20
COLUMN client FORMAT A15
COLUMN state FORMAT A10
COLUMN sync_state FORMAT A10
COLUMN replay_lag FORMAT A16
COLUMN slot_name FORMAT A24
COLUMN slot_type FORMAT A9
COLUMN active FORMAT A6
COLUMN primary_host FORMAT A30
COLUMN status FORMAT A12
SELECT CASE WHEN pg_is_in_recovery() THEN 'standby' ELSE 'primary' END AS role,
       current_setting('wal_level') AS wal_level,
       current_setting('max_wal_senders')::int AS max_senders,
       (SELECT count(*) FROM pg_stat_replication) AS standbys,
       (SELECT count(*) FROM pg_replication_slots) AS slots;
PROMPT
PROMPT Standbys streaming from this server
SELECT r.application_name AS standby_name,
       CASE WHEN r.client_port = -1 THEN 'socket' ELSE host(r.client_addr) END AS client,
       r.state,
       r.sync_state,
       CASE WHEN pg_is_in_recovery() THEN NULL
            ELSE pg_wal_lsn_diff(pg_current_wal_lsn(), r.replay_lsn) END AS lag_bytes,
       r.replay_lag::text AS replay_lag
  FROM pg_stat_replication r
 ORDER BY 1;
PROMPT
PROMPT Replication slots (WAL_STATUS lost: the standby must be rebuilt; from PostgreSQL 13)
COLUMN wal_status FORMAT A10
SELECT s.slot_name,
       s.slot_type,
       s.active,
       CASE WHEN pg_is_in_recovery() OR s.restart_lsn IS NULL THEN NULL
            ELSE round(pg_wal_lsn_diff(pg_current_wal_lsn(), s.restart_lsn) / 1048576.0, 1) END AS retained_mb,
       to_jsonb(s) ->> 'wal_status' AS wal_status,
       round((to_jsonb(s) ->> 'safe_wal_size')::numeric / 1048576.0, 1) AS safe_wal_mb
  FROM pg_replication_slots s
 ORDER BY 1;
PROMPT
PROMPT Primary followed by this server
SELECT w.sender_host AS primary_host,
       w.status,
       w.last_msg_receipt_time
  FROM pg_stat_wal_receiver w;
PROMPT
PROMPT Replay on this server when it is a standby: received but not yet replayed WAL, and
PROMPT the age of the last replayed transaction (it also grows while the primary is idle)
COLUMN replay_delay FORMAT A16
SELECT round(pg_wal_lsn_diff(pg_last_wal_receive_lsn(), pg_last_wal_replay_lsn()) / 1048576.0, 1) AS replay_backlog_mb,
       date_trunc('second', now() - pg_last_xact_replay_timestamp())::text AS replay_delay,
       pg_is_wal_replay_paused() AS replay_paused
 WHERE pg_is_in_recovery();
