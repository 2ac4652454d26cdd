-- The dictionary of later releases and the monitoring views the everyday
-- tasks read, with rows that show what a DBA looks for: a full tablespace,
-- an unusable index partition under a partitioned (N/A) index, a chain of
-- blocked sessions, locked and expiring accounts, a failing archive
-- destination. Views that gain columns are made anew here.

-- Storage: a full tablespace (no free extent, no autoextend), temp files
-- and the space in use in them, undo extents by state.
INSERT INTO sys_tablespaces VALUES ('APP_HIST', 8192, 'ONLINE', 'PERMANENT', 'LOGGING', 'LOCAL');
INSERT INTO sys_data_files VALUES (9, '/u02/oradata/DEMO/app_hist01.dbf', 'APP_HIST', 1048576000, 128000, 'AVAILABLE', 'NO', 0);

CREATE TABLE sys_temp_files (file_id NUMBER, file_name VARCHAR2(44), tablespace_name VARCHAR2(30),
  bytes NUMBER, blocks NUMBER, status VARCHAR2(9), autoextensible VARCHAR2(3), maxbytes NUMBER);
INSERT INTO sys_temp_files VALUES (1, '/u01/oradata/DEMO/temp01.dbf', 'TEMP', 536870912, 65536, 'ONLINE', 'YES', 34359721984);
CREATE VIEW dba_temp_files AS SELECT file_name, file_id, tablespace_name, bytes, blocks, status, autoextensible, maxbytes FROM sys_temp_files;

CREATE TABLE sys_sort_segment (tablespace_name VARCHAR2(30), total_blocks NUMBER, used_blocks NUMBER, free_blocks NUMBER);
INSERT INTO sys_sort_segment VALUES ('TEMP', 65536, 20480, 45056);
CREATE VIEW v$sort_segment AS SELECT tablespace_name, total_blocks, used_blocks, free_blocks FROM sys_sort_segment;

CREATE TABLE sys_undo_extents (tablespace_name VARCHAR2(30), status VARCHAR2(9), bytes NUMBER);
INSERT INTO sys_undo_extents VALUES ('UNDOTBS1', 'ACTIVE', 4194304);
INSERT INTO sys_undo_extents VALUES ('UNDOTBS1', 'UNEXPIRED', 12582912);
INSERT INTO sys_undo_extents VALUES ('UNDOTBS1', 'EXPIRED', 20971520);
CREATE VIEW dba_undo_extents AS SELECT tablespace_name, status, bytes FROM sys_undo_extents;

-- Space against the autoextend limit, in blocks, as 10g computes it.
CREATE TABLE sys_tablespace_usage (tablespace_name VARCHAR2(30), used_space NUMBER, tablespace_size NUMBER, used_percent NUMBER);
INSERT INTO sys_tablespace_usage VALUES ('SYSTEM', 114688, 4194302, 2.73);
INSERT INTO sys_tablespace_usage VALUES ('SYSAUX', 83200, 4194302, 1.98);
INSERT INTO sys_tablespace_usage VALUES ('UNDOTBS1', 2048, 4194302, 0.05);
INSERT INTO sys_tablespace_usage VALUES ('TEMP', 20480, 4194302, 0.49);
INSERT INTO sys_tablespace_usage VALUES ('USERS', 320, 4194302, 0.01);
INSERT INTO sys_tablespace_usage VALUES ('APP_DATA', 333824, 1310720, 25.47);
INSERT INTO sys_tablespace_usage VALUES ('APP_INDEX', 99072, 131072, 75.59);
INSERT INTO sys_tablespace_usage VALUES ('APP_HIST', 128000, 128000, 100);
INSERT INTO sys_tablespace_usage VALUES ('ARCHIVE_2019', 63872, 64000, 99.8);
CREATE VIEW dba_tablespace_usage_metrics AS SELECT tablespace_name, used_space, tablespace_size, used_percent FROM sys_tablespace_usage;

ALTER TABLE sys_segments ADD COLUMN partition_name VARCHAR2(30);
UPDATE sys_segments SET partition_name = 'WRH$_ACTIVE_1729384112_0' WHERE segment_name = 'WRH$_ACTIVE_SESSION_HISTORY';
INSERT INTO sys_segments VALUES ('APP_OWNER', 'ORD_DATE_IX', 'INDEX PARTITION', 'APP_INDEX', 16777216, 16, 'P2024_05');
DROP VIEW dba_segments;
CREATE VIEW dba_segments AS SELECT owner, segment_name, partition_name, segment_type, tablespace_name, bytes, extents FROM sys_segments;

-- Indexes: a partitioned index has status N/A; one of its partitions is
-- unusable, as is a subpartition of a composite-partitioned index.
INSERT INTO sys_indexes VALUES ('APP_OWNER', 'ORD_DATE_IX', 'ORD', 'NONUNIQUE', 'N/A', NULL);
INSERT INTO sys_indexes VALUES ('APP_OWNER', 'ORD_STATUS_IX', 'ORD', 'NONUNIQUE', 'N/A', NULL);
CREATE TABLE sys_ind_partitions (index_owner VARCHAR2(30), index_name VARCHAR2(30), partition_name VARCHAR2(30),
  status VARCHAR2(8), tablespace_name VARCHAR2(30));
INSERT INTO sys_ind_partitions VALUES ('APP_OWNER', 'ORD_DATE_IX', 'P2024_04', 'USABLE', 'APP_INDEX');
INSERT INTO sys_ind_partitions VALUES ('APP_OWNER', 'ORD_DATE_IX', 'P2024_05', 'UNUSABLE', 'APP_INDEX');
INSERT INTO sys_ind_partitions VALUES ('APP_OWNER', 'ORD_STATUS_IX', 'P2024_05', 'N/A', NULL);
CREATE VIEW dba_ind_partitions AS SELECT index_owner, index_name, partition_name, status, tablespace_name FROM sys_ind_partitions;
CREATE TABLE sys_ind_subpartitions (index_owner VARCHAR2(30), index_name VARCHAR2(30), partition_name VARCHAR2(30),
  subpartition_name VARCHAR2(30), status VARCHAR2(8), tablespace_name VARCHAR2(30));
INSERT INTO sys_ind_subpartitions VALUES ('APP_OWNER', 'ORD_STATUS_IX', 'P2024_05', 'P2024_05_OPEN', 'UNUSABLE', 'APP_INDEX');
INSERT INTO sys_ind_subpartitions VALUES ('APP_OWNER', 'ORD_STATUS_IX', 'P2024_05', 'P2024_05_SHIPPED', 'USABLE', 'APP_INDEX');
CREATE VIEW dba_ind_subpartitions AS SELECT index_owner, index_name, partition_name, subpartition_name, status, tablespace_name FROM sys_ind_subpartitions;

-- Objects: ids (for the object a session waits on) and compile errors.
ALTER TABLE sys_objects ADD COLUMN object_id NUMBER;
UPDATE sys_objects SET object_id = 74000 + rowid;
DROP VIEW dba_objects;
CREATE VIEW dba_objects AS SELECT owner, object_name, object_id, object_type, status, created, last_ddl_time FROM sys_objects;
CREATE TABLE sys_errors (owner VARCHAR2(30), name VARCHAR2(30), type VARCHAR2(12), sequence NUMBER, line NUMBER,
  position NUMBER, text VARCHAR2(80));
INSERT INTO sys_errors VALUES ('APP_OWNER', 'BILLING', 'PACKAGE BODY', 1, 212, 7, 'PL/SQL: SQL Statement ignored');
INSERT INTO sys_errors VALUES ('APP_OWNER', 'BILLING', 'PACKAGE BODY', 2, 214, 12, 'PL/SQL: ORA-00942: table or view does not exist');
INSERT INTO sys_errors VALUES ('REPORTING', 'TOP_CUSTOMERS', 'VIEW', 1, 0, 0, 'ORA-04063: view "REPORTING.TOP_CUSTOMERS" has errors');
CREATE VIEW dba_errors AS SELECT owner, name, type, sequence, line, position, text FROM sys_errors;

-- Accounts: lock dates, the 12c flag of Oracle's own accounts, an account
-- in its grace period and one locked after failed logins.
ALTER TABLE sys_users ADD COLUMN lock_date DATE;
ALTER TABLE sys_users ADD COLUMN oracle_maintained VARCHAR2(1) DEFAULT 'N';
UPDATE sys_users SET oracle_maintained = 'Y' WHERE username IN ('SYS', 'SYSTEM', 'DBSNMP');
UPDATE sys_users SET lock_date = '2023-09-14 10:40:51' WHERE username = 'DBSNMP';
UPDATE sys_users SET lock_date = '2022-02-11 08:30:00' WHERE username = 'OLD_BATCH';
INSERT INTO sys_users VALUES ('OUTLN', 9, 'EXPIRED & LOCKED', 'SYSTEM', 'TEMP', 'DEFAULT', '2023-09-14 10:21:10', '2023-09-14 10:21:10', '2023-09-14 10:21:10', 'Y');
INSERT INTO sys_users VALUES ('ETL_LOAD', 120, 'EXPIRED(GRACE)', 'APP_DATA', 'TEMP', 'APP_PROFILE', '2024-01-08 12:00:00', '2024-06-10 12:00:00', NULL, 'N');
INSERT INTO sys_users VALUES ('WEB_RO', 121, 'LOCKED(TIMED)', 'APP_DATA', 'TEMP', 'APP_PROFILE', '2024-02-19 09:30:00', NULL, '2024-06-03 08:47:12', 'N');
DROP VIEW dba_users;
CREATE VIEW dba_users AS SELECT username, user_id, account_status, lock_date, expiry_date, default_tablespace,
  temporary_tablespace, profile, created, oracle_maintained FROM sys_users;

-- Parameters: ismodified shows ALTER SYSTEM changes of defaults.
ALTER TABLE sys_parameters ADD COLUMN ismodified VARCHAR2(10) DEFAULT 'FALSE';
UPDATE sys_parameters SET value = '1800', ismodified = 'SYSTEM_MOD' WHERE name = 'undo_retention';
DROP VIEW v$parameter;
CREATE VIEW v$parameter AS SELECT num, name, value, isdefault, ismodified, description FROM sys_parameters;

-- Sessions: wait events, SQL, and a chain of blocked sessions: 31 waits for
-- 25, which waits for 23, an idle session holding a row lock on ORD.
ALTER TABLE sys_sessions ADD COLUMN saddr VARCHAR2(16);
ALTER TABLE sys_sessions ADD COLUMN type VARCHAR2(10) DEFAULT 'USER';
ALTER TABLE sys_sessions ADD COLUMN event VARCHAR2(40) DEFAULT 'SQL*Net message from client';
ALTER TABLE sys_sessions ADD COLUMN wait_class VARCHAR2(12) DEFAULT 'Idle';
ALTER TABLE sys_sessions ADD COLUMN seconds_in_wait NUMBER DEFAULT 0;
ALTER TABLE sys_sessions ADD COLUMN state VARCHAR2(19) DEFAULT 'WAITING';
ALTER TABLE sys_sessions ADD COLUMN sql_id VARCHAR2(13);
ALTER TABLE sys_sessions ADD COLUMN last_call_et NUMBER DEFAULT 0;
ALTER TABLE sys_sessions ADD COLUMN blocking_session NUMBER;
ALTER TABLE sys_sessions ADD COLUMN row_wait_obj NUMBER DEFAULT -1;
UPDATE sys_sessions SET saddr = printf('00000000A1B2%04X', sid);
UPDATE sys_sessions SET type = 'BACKGROUND', event = 'rdbms ipc message', last_call_et = 98000 WHERE username IS NULL;
UPDATE sys_sessions SET last_call_et = 2710 WHERE sid IN (23, 24);
UPDATE sys_sessions SET event = 'enq: TX - row lock contention', wait_class = 'Application', seconds_in_wait = 1260,
  sql_id = '7h35uxf5uhmm1', last_call_et = 1262, blocking_session = 23, row_wait_obj = 74007 WHERE sid = 25;
UPDATE sys_sessions SET event = 'enq: TX - row lock contention', wait_class = 'Application', seconds_in_wait = 905,
  sql_id = '9babjv8yq8ru3', last_call_et = 905, blocking_session = 25, row_wait_obj = 74007 WHERE sid = 31;
UPDATE sys_sessions SET event = 'db file sequential read', wait_class = 'User I/O', seconds_in_wait = 0,
  state = 'WAITED SHORT TIME', sql_id = 'g4y6nw3tts7cc', last_call_et = 12 WHERE sid = 17;
DROP VIEW v$session;
CREATE VIEW v$session AS SELECT saddr, sid, "SERIAL#", username, status, osuser, machine, program, type, logon_time,
  last_call_et, event, wait_class, seconds_in_wait, state, sql_id, blocking_session, row_wait_obj AS "ROW_WAIT_OBJ#"
  FROM sys_sessions;
CREATE VIEW v$session_wait AS SELECT sid, event, seconds_in_wait, state FROM sys_sessions;

CREATE TABLE sys_longops (sid NUMBER, "SERIAL#" NUMBER, opname VARCHAR2(30), target VARCHAR2(30), sofar NUMBER,
  totalwork NUMBER, units VARCHAR2(10), start_time DATE, elapsed_seconds NUMBER, time_remaining NUMBER);
INSERT INTO sys_longops VALUES (17, 4411, 'Table Scan', 'APP_OWNER.ORD', 21504, 35840, 'Blocks', '2024-06-03 09:20:02', 96, 64);
INSERT INTO sys_longops VALUES (17, 4411, 'Gather Table Statistics', 'APP_OWNER.CUSTOMER', 1024, 1024, 'Blocks', '2024-06-03 09:02:40', 8, 0);
CREATE VIEW v$session_longops AS SELECT sid, "SERIAL#", opname, target, sofar, totalwork, units, start_time,
  elapsed_seconds, time_remaining FROM sys_longops;

CREATE TABLE sys_sqlarea (sql_id VARCHAR2(13), sql_text VARCHAR2(1000), executions NUMBER, elapsed_time NUMBER,
  cpu_time NUMBER, buffer_gets NUMBER, disk_reads NUMBER, rows_processed NUMBER);
INSERT INTO sys_sqlarea VALUES ('7h35uxf5uhmm1', 'UPDATE ORD SET STATUS = :B1 WHERE ORDID = :B2', 48211, 1402339012, 88213004, 3912044, 12033, 48210);
INSERT INTO sys_sqlarea VALUES ('9babjv8yq8ru3', 'SELECT C.NAME, SUM(O.TOTAL) FROM CUSTOMER C, ORD O WHERE O.CUSTID = C.CUSTID GROUP BY C.NAME', 212, 3310092113, 2904411870, 910223001, 4410223, 1696);
INSERT INTO sys_sqlarea VALUES ('g4y6nw3tts7cc', 'SELECT COUNT(*) FROM ORD WHERE ORDERDATE > SYSDATE - 30', 3, 96002331, 41002210, 107520, 64510, 3);
INSERT INTO sys_sqlarea VALUES ('0w2qpuc6u2zsp', 'SELECT NAME, VALUE FROM V$PARAMETER WHERE NAME = :B1', 120994, 2221093, 2001384, 241988, 0, 120994);
CREATE VIEW v$sqlarea AS SELECT sql_id, sql_text, executions, elapsed_time, cpu_time, buffer_gets, disk_reads, rows_processed FROM sys_sqlarea;

-- Undo and temp pressure (9i and 10g views).
CREATE TABLE sys_undostat (begin_time DATE, end_time DATE, undoblks NUMBER, txncount NUMBER, maxquerylen NUMBER,
  ssolderrcnt NUMBER, nospaceerrcnt NUMBER, tuned_undoretention NUMBER);
INSERT INTO sys_undostat VALUES ('2024-06-03 09:00:00', '2024-06-03 09:10:00', 4410, 1830, 1320, 0, 0, 2160);
INSERT INTO sys_undostat VALUES ('2024-06-03 09:10:00', '2024-06-03 09:20:00', 9120, 2211, 2710, 1, 0, 3050);
INSERT INTO sys_undostat VALUES ('2024-06-03 09:20:00', '2024-06-03 09:30:00', 5230, 1904, 905, 0, 0, 2160);
CREATE VIEW v$undostat AS SELECT begin_time, end_time, undoblks, txncount, maxquerylen, ssolderrcnt, nospaceerrcnt, tuned_undoretention FROM sys_undostat;
CREATE TABLE sys_tempseg_usage (session_addr VARCHAR2(16), username VARCHAR2(30), sql_id VARCHAR2(13),
  tablespace VARCHAR2(30), segtype VARCHAR2(9), blocks NUMBER);
INSERT INTO sys_tempseg_usage VALUES ('00000000A1B2001F', 'REPORTING', '9babjv8yq8ru3', 'TEMP', 'SORT', 18432);
INSERT INTO sys_tempseg_usage VALUES ('00000000A1B20011', 'SYSTEM', 'g4y6nw3tts7cc', 'TEMP', 'HASH', 2048);
CREATE VIEW v$tempseg_usage AS SELECT session_addr, username, sql_id, tablespace, segtype, blocks FROM sys_tempseg_usage;

-- Redo: log groups and a day of log switches.
CREATE TABLE sys_log (group_no NUMBER, thread_no NUMBER, sequence_no NUMBER, bytes NUMBER, members NUMBER,
  archived VARCHAR2(3), status VARCHAR2(16));
INSERT INTO sys_log VALUES (1, 1, 4410, 209715200, 2, 'YES', 'INACTIVE');
INSERT INTO sys_log VALUES (2, 1, 4411, 209715200, 2, 'YES', 'ACTIVE');
INSERT INTO sys_log VALUES (3, 1, 4412, 209715200, 2, 'NO', 'CURRENT');
CREATE VIEW v$log AS SELECT group_no AS "GROUP#", thread_no AS "THREAD#", sequence_no AS "SEQUENCE#", bytes, members,
  archived, status FROM sys_log;
CREATE TABLE sys_log_history (thread_no NUMBER, sequence_no NUMBER, first_time DATE);
INSERT INTO sys_log_history VALUES (1, 4398, '2024-06-02 22:04:11');
INSERT INTO sys_log_history VALUES (1, 4399, '2024-06-02 23:58:40');
INSERT INTO sys_log_history VALUES (1, 4400, '2024-06-03 01:12:09');
INSERT INTO sys_log_history VALUES (1, 4401, '2024-06-03 02:00:30');
INSERT INTO sys_log_history VALUES (1, 4402, '2024-06-03 02:07:55');
INSERT INTO sys_log_history VALUES (1, 4403, '2024-06-03 02:15:02');
INSERT INTO sys_log_history VALUES (1, 4404, '2024-06-03 02:21:47');
INSERT INTO sys_log_history VALUES (1, 4405, '2024-06-03 02:29:13');
INSERT INTO sys_log_history VALUES (1, 4406, '2024-06-03 02:36:40');
INSERT INTO sys_log_history VALUES (1, 4407, '2024-06-03 04:10:05');
INSERT INTO sys_log_history VALUES (1, 4408, '2024-06-03 07:45:51');
INSERT INTO sys_log_history VALUES (1, 4409, '2024-06-03 08:59:02');
INSERT INTO sys_log_history VALUES (1, 4410, '2024-06-03 09:14:30');
INSERT INTO sys_log_history VALUES (1, 4411, '2024-06-03 09:28:12');
CREATE VIEW v$log_history AS SELECT thread_no AS "THREAD#", sequence_no AS "SEQUENCE#", first_time FROM sys_log_history;

-- Archiving, recovery area, backups, standby and alert log.
CREATE TABLE sys_archive_dest (dest_id NUMBER, dest_name VARCHAR2(20), status VARCHAR2(9), target VARCHAR2(7),
  destination VARCHAR2(30), error VARCHAR2(80));
INSERT INTO sys_archive_dest VALUES (1, 'LOG_ARCHIVE_DEST_1', 'VALID', 'PRIMARY', '/u05/arch/DEMO', NULL);
INSERT INTO sys_archive_dest VALUES (2, 'LOG_ARCHIVE_DEST_2', 'ERROR', 'STANDBY', 'DEMO_DR',
  'ORA-12541: TNS:no listener');
INSERT INTO sys_archive_dest VALUES (3, 'LOG_ARCHIVE_DEST_3', 'INACTIVE', 'PRIMARY', NULL, NULL);
CREATE VIEW v$archive_dest AS SELECT dest_id, dest_name, status, target, destination, error FROM sys_archive_dest;

CREATE TABLE sys_recovery_file_dest (name VARCHAR2(30), space_limit NUMBER, space_used NUMBER, space_reclaimable NUMBER,
  number_of_files NUMBER);
INSERT INTO sys_recovery_file_dest VALUES ('/u06/fra', 107374182400, 96636764160, 8589934592, 812);
CREATE VIEW v$recovery_file_dest AS SELECT name, space_limit, space_used, space_reclaimable, number_of_files FROM sys_recovery_file_dest;

CREATE TABLE sys_rman_jobs (session_key NUMBER, input_type VARCHAR2(13), status VARCHAR2(23), start_time DATE,
  end_time DATE, output_bytes NUMBER, elapsed_seconds NUMBER);
INSERT INTO sys_rman_jobs VALUES (1201, 'DB INCR', 'COMPLETED', '2024-05-31 23:00:02', '2024-06-01 00:41:17', 21474836480, 6075);
INSERT INTO sys_rman_jobs VALUES (1207, 'ARCHIVELOG', 'COMPLETED', '2024-06-01 06:00:01', '2024-06-01 06:03:40', 1073741824, 219);
INSERT INTO sys_rman_jobs VALUES (1213, 'DB INCR', 'FAILED', '2024-06-01 23:00:03', '2024-06-01 23:07:55', 1610612736, 472);
INSERT INTO sys_rman_jobs VALUES (1219, 'ARCHIVELOG', 'COMPLETED WITH WARNINGS', '2024-06-02 06:00:02', '2024-06-02 06:05:12', 1342177280, 310);
CREATE VIEW v$rman_backup_job_details AS SELECT session_key, input_type, status, start_time, end_time, output_bytes,
  elapsed_seconds FROM sys_rman_jobs;

ALTER TABLE sys_database ADD COLUMN protection_mode VARCHAR2(20) DEFAULT 'MAXIMUM PERFORMANCE';
DROP VIEW v$database;
CREATE VIEW v$database AS SELECT dbid, name, created, log_mode, open_mode, database_role, protection_mode, platform_name FROM sys_database;
CREATE TABLE sys_dataguard_stats (name VARCHAR2(24), value VARCHAR2(20), unit VARCHAR2(30), time_computed VARCHAR2(20));
INSERT INTO sys_dataguard_stats VALUES ('transport lag', '+00 00:42:10', 'day(2) to second(0) interval', '06/03/2024 09:30:02');
INSERT INTO sys_dataguard_stats VALUES ('apply lag', '+00 00:42:10', 'day(2) to second(0) interval', '06/03/2024 09:30:02');
CREATE VIEW v$dataguard_stats AS SELECT name, value, unit, time_computed FROM sys_dataguard_stats;
CREATE TABLE sys_archive_gap (thread_no NUMBER, low_sequence NUMBER, high_sequence NUMBER);
INSERT INTO sys_archive_gap VALUES (1, 4407, 4409);
CREATE VIEW v$archive_gap AS SELECT thread_no AS "THREAD#", low_sequence AS "LOW_SEQUENCE#", high_sequence AS "HIGH_SEQUENCE#" FROM sys_archive_gap;

CREATE TABLE sys_alert (originating_timestamp DATE, component_id VARCHAR2(10) DEFAULT 'rdbms', message_level NUMBER, message_text VARCHAR2(200));
INSERT INTO sys_alert (originating_timestamp, message_level, message_text) VALUES ('2024-06-01 23:07:54', 1, 'ORA-19502: write error on file "/u06/fra/DEMO/backupset/o1_mf_nnnd1.bkp", block number 196609');
INSERT INTO sys_alert (originating_timestamp, message_level, message_text) VALUES ('2024-06-02 14:12:40', 16, 'Thread 1 advanced to log sequence 4390 (LGWR switch)');
INSERT INTO sys_alert (originating_timestamp, message_level, message_text) VALUES ('2024-06-03 02:21:47', 16, 'Thread 1 cannot allocate new log, sequence 4404 Checkpoint not complete');
INSERT INTO sys_alert (originating_timestamp, message_level, message_text) VALUES ('2024-06-03 08:51:03', 1, 'ORA-01555 caused by SQL statement below (SQL ID: 9babjv8yq8ru3, Query Duration=2710 sec)');
INSERT INTO sys_alert (originating_timestamp, message_level, message_text) VALUES ('2024-06-03 09:21:30', 1, 'TNS-12541: TNS:no listener (archive destination LOG_ARCHIVE_DEST_2)');
CREATE VIEW v$diag_alert_ext AS SELECT originating_timestamp, component_id, message_level, message_text FROM sys_alert;
