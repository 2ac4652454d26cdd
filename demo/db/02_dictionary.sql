-- A small Oracle data dictionary: base tables (sys_*) and the views DBA
-- scripts query. View columns are plain column references, so the stand-in
-- sees their declared types and widths.
CREATE TABLE sys_database (dbid NUMBER, name VARCHAR2(9), created DATE, log_mode VARCHAR2(12),
  open_mode VARCHAR2(10), database_role VARCHAR2(16), platform_name VARCHAR2(30));
INSERT INTO sys_database VALUES (1729384112, 'DEMO', '2023-09-14 10:21:07', 'ARCHIVELOG', 'READ WRITE',
  'PRIMARY', 'Linux x86 64-bit');

CREATE TABLE sys_instance (instance_number NUMBER, instance_name VARCHAR2(16), host_name VARCHAR2(20),
  version VARCHAR2(17), startup_time DATE, status VARCHAR2(12), archiver VARCHAR2(7));
INSERT INTO sys_instance VALUES (1, 'demo', 'dbhost01', '19.0.0.0.0', '2024-06-02 06:00:12', 'OPEN', 'STARTED');

CREATE TABLE sys_tablespaces (tablespace_name VARCHAR2(30), block_size NUMBER, status VARCHAR2(9),
  contents VARCHAR2(9), logging VARCHAR2(9), extent_management VARCHAR2(10));
INSERT INTO sys_tablespaces VALUES ('SYSTEM', 8192, 'ONLINE', 'PERMANENT', 'LOGGING', 'LOCAL');
INSERT INTO sys_tablespaces VALUES ('SYSAUX', 8192, 'ONLINE', 'PERMANENT', 'LOGGING', 'LOCAL');
INSERT INTO sys_tablespaces VALUES ('UNDOTBS1', 8192, 'ONLINE', 'UNDO', 'LOGGING', 'LOCAL');
INSERT INTO sys_tablespaces VALUES ('TEMP', 8192, 'ONLINE', 'TEMPORARY', 'NOLOGGING', 'LOCAL');
INSERT INTO sys_tablespaces VALUES ('USERS', 8192, 'ONLINE', 'PERMANENT', 'LOGGING', 'LOCAL');
INSERT INTO sys_tablespaces VALUES ('APP_DATA', 8192, 'ONLINE', 'PERMANENT', 'LOGGING', 'LOCAL');
INSERT INTO sys_tablespaces VALUES ('APP_INDEX', 8192, 'ONLINE', 'PERMANENT', 'LOGGING', 'LOCAL');
INSERT INTO sys_tablespaces VALUES ('ARCHIVE_2019', 8192, 'READ ONLY', 'PERMANENT', 'LOGGING', 'LOCAL');

CREATE TABLE sys_data_files (file_id NUMBER, file_name VARCHAR2(44), tablespace_name VARCHAR2(30),
  bytes NUMBER, blocks NUMBER, status VARCHAR2(9), autoextensible VARCHAR2(3), maxbytes NUMBER);
INSERT INTO sys_data_files VALUES (1, '/u01/oradata/DEMO/system01.dbf', 'SYSTEM', 943718400, 115200, 'AVAILABLE', 'YES', 34359721984);
INSERT INTO sys_data_files VALUES (2, '/u01/oradata/DEMO/sysaux01.dbf', 'SYSAUX', 734003200, 89600, 'AVAILABLE', 'YES', 34359721984);
INSERT INTO sys_data_files VALUES (3, '/u01/oradata/DEMO/undotbs01.dbf', 'UNDOTBS1', 340787200, 41600, 'AVAILABLE', 'YES', 34359721984);
INSERT INTO sys_data_files VALUES (4, '/u01/oradata/DEMO/users01.dbf', 'USERS', 5242880, 640, 'AVAILABLE', 'YES', 34359721984);
INSERT INTO sys_data_files VALUES (5, '/u02/oradata/DEMO/app_data01.dbf', 'APP_DATA', 2147483648, 262144, 'AVAILABLE', 'NO', 0);
INSERT INTO sys_data_files VALUES (6, '/u02/oradata/DEMO/app_data02.dbf', 'APP_DATA', 1073741824, 131072, 'AVAILABLE', 'YES', 8589934592);
INSERT INTO sys_data_files VALUES (7, '/u03/oradata/DEMO/app_index01.dbf', 'APP_INDEX', 1073741824, 131072, 'AVAILABLE', 'NO', 0);
INSERT INTO sys_data_files VALUES (8, '/u04/oradata/DEMO/archive_2019.dbf', 'ARCHIVE_2019', 524288000, 64000, 'AVAILABLE', 'NO', 0);

CREATE TABLE sys_free_space (tablespace_name VARCHAR2(30), file_id NUMBER, block_id NUMBER, bytes NUMBER, blocks NUMBER);
INSERT INTO sys_free_space VALUES ('SYSTEM', 1, 114688, 4194304, 512);
INSERT INTO sys_free_space VALUES ('SYSAUX', 2, 80000, 52428800, 6400);
INSERT INTO sys_free_space VALUES ('UNDOTBS1', 3, 1200, 301989888, 36864);
INSERT INTO sys_free_space VALUES ('USERS', 4, 320, 2621440, 320);
INSERT INTO sys_free_space VALUES ('APP_DATA', 5, 240000, 157286400, 19200);
INSERT INTO sys_free_space VALUES ('APP_DATA', 6, 90000, 335544320, 40960);
INSERT INTO sys_free_space VALUES ('APP_INDEX', 7, 100000, 262144000, 32000);
INSERT INTO sys_free_space VALUES ('ARCHIVE_2019', 8, 63000, 1048576, 128);

CREATE TABLE sys_users (username VARCHAR2(30), user_id NUMBER, account_status VARCHAR2(16),
  default_tablespace VARCHAR2(30), temporary_tablespace VARCHAR2(30), profile VARCHAR2(12), created DATE,
  expiry_date DATE);
INSERT INTO sys_users VALUES ('SYS', 0, 'OPEN', 'SYSTEM', 'TEMP', 'DEFAULT', '2023-09-14 10:21:09', NULL);
INSERT INTO sys_users VALUES ('SYSTEM', 5, 'OPEN', 'SYSTEM', 'TEMP', 'DEFAULT', '2023-09-14 10:21:09', NULL);
INSERT INTO sys_users VALUES ('DBSNMP', 24, 'LOCKED', 'SYSAUX', 'TEMP', 'MONITORING', '2023-09-14 10:40:51', NULL);
INSERT INTO sys_users VALUES ('SCOTT', 105, 'OPEN', 'USERS', 'TEMP', 'DEFAULT', '2023-10-02 09:12:44', '2025-03-31');
INSERT INTO sys_users VALUES ('APP_OWNER', 110, 'OPEN', 'APP_DATA', 'TEMP', 'APP_PROFILE', '2023-10-05 14:02:10', NULL);
INSERT INTO sys_users VALUES ('APP_USER', 111, 'OPEN', 'APP_DATA', 'TEMP', 'APP_PROFILE', '2023-10-05 14:02:31', '2025-01-15');
INSERT INTO sys_users VALUES ('REPORTING', 112, 'EXPIRED', 'USERS', 'TEMP', 'DEFAULT', '2023-11-20 16:45:00', '2024-05-20');
INSERT INTO sys_users VALUES ('OLD_BATCH', 98, 'EXPIRED & LOCKED', 'USERS', 'TEMP', 'DEFAULT', '2021-02-11 08:30:00', '2022-02-11');

CREATE TABLE sys_role_privs (grantee VARCHAR2(30), granted_role VARCHAR2(30), admin_option VARCHAR2(3), default_role VARCHAR2(3));
INSERT INTO sys_role_privs VALUES ('SYSTEM', 'DBA', 'YES', 'YES');
INSERT INTO sys_role_privs VALUES ('SCOTT', 'CONNECT', 'NO', 'YES');
INSERT INTO sys_role_privs VALUES ('SCOTT', 'RESOURCE', 'NO', 'YES');
INSERT INTO sys_role_privs VALUES ('APP_OWNER', 'CONNECT', 'NO', 'YES');
INSERT INTO sys_role_privs VALUES ('APP_OWNER', 'RESOURCE', 'NO', 'YES');
INSERT INTO sys_role_privs VALUES ('APP_USER', 'CONNECT', 'NO', 'YES');
INSERT INTO sys_role_privs VALUES ('APP_USER', 'APP_READ_WRITE', 'NO', 'YES');
INSERT INTO sys_role_privs VALUES ('REPORTING', 'CONNECT', 'NO', 'YES');
INSERT INTO sys_role_privs VALUES ('REPORTING', 'SELECT_CATALOG_ROLE', 'NO', 'YES');
INSERT INTO sys_role_privs VALUES ('DBSNMP', 'OEM_MONITOR', 'NO', 'YES');

CREATE TABLE sys_sys_privs (grantee VARCHAR2(30), privilege VARCHAR2(40), admin_option VARCHAR2(3));
INSERT INTO sys_sys_privs VALUES ('SYSTEM', 'UNLIMITED TABLESPACE', 'YES');
INSERT INTO sys_sys_privs VALUES ('SCOTT', 'CREATE SESSION', 'NO');
INSERT INTO sys_sys_privs VALUES ('SCOTT', 'UNLIMITED TABLESPACE', 'NO');
INSERT INTO sys_sys_privs VALUES ('APP_OWNER', 'CREATE TABLE', 'NO');
INSERT INTO sys_sys_privs VALUES ('APP_OWNER', 'CREATE VIEW', 'NO');
INSERT INTO sys_sys_privs VALUES ('APP_OWNER', 'CREATE PROCEDURE', 'NO');
INSERT INTO sys_sys_privs VALUES ('APP_OWNER', 'CREATE SEQUENCE', 'NO');
INSERT INTO sys_sys_privs VALUES ('APP_USER', 'CREATE SESSION', 'NO');
INSERT INTO sys_sys_privs VALUES ('REPORTING', 'CREATE SESSION', 'NO');
INSERT INTO sys_sys_privs VALUES ('DBSNMP', 'SELECT ANY DICTIONARY', 'NO');

CREATE TABLE sys_objects (owner VARCHAR2(30), object_name VARCHAR2(30), object_type VARCHAR2(19),
  status VARCHAR2(7), created DATE, last_ddl_time DATE);
INSERT INTO sys_objects VALUES ('SCOTT', 'DEPT', 'TABLE', 'VALID', '2023-10-02 09:13:00', '2023-10-02 09:13:00');
INSERT INTO sys_objects VALUES ('SCOTT', 'EMP', 'TABLE', 'VALID', '2023-10-02 09:13:01', '2024-02-11 17:20:33');
INSERT INTO sys_objects VALUES ('SCOTT', 'PK_DEPT', 'INDEX', 'VALID', '2023-10-02 09:13:00', '2023-10-02 09:13:00');
INSERT INTO sys_objects VALUES ('SCOTT', 'PK_EMP', 'INDEX', 'VALID', '2023-10-02 09:13:01', '2023-10-02 09:13:01');
INSERT INTO sys_objects VALUES ('SCOTT', 'EMP_V', 'VIEW', 'INVALID', '2023-11-08 11:00:00', '2024-02-11 17:20:35');
INSERT INTO sys_objects VALUES ('APP_OWNER', 'CUSTOMER', 'TABLE', 'VALID', '2023-10-05 14:05:00', '2023-10-05 14:05:00');
INSERT INTO sys_objects VALUES ('APP_OWNER', 'ORD', 'TABLE', 'VALID', '2023-10-05 14:05:02', '2024-03-01 08:00:10');
INSERT INTO sys_objects VALUES ('APP_OWNER', 'PK_CUSTOMER', 'INDEX', 'VALID', '2023-10-05 14:05:00', '2023-10-05 14:05:00');
INSERT INTO sys_objects VALUES ('APP_OWNER', 'PK_ORD', 'INDEX', 'VALID', '2023-10-05 14:05:02', '2023-10-05 14:05:02');
INSERT INTO sys_objects VALUES ('APP_OWNER', 'ORD_CUST_IX', 'INDEX', 'VALID', '2023-10-05 14:05:03', '2023-10-05 14:05:03');
INSERT INTO sys_objects VALUES ('APP_OWNER', 'ORD_SEQ', 'SEQUENCE', 'VALID', '2023-10-05 14:05:04', '2023-10-05 14:05:04');
INSERT INTO sys_objects VALUES ('APP_OWNER', 'BILLING', 'PACKAGE', 'VALID', '2023-10-06 10:00:00', '2024-03-01 08:00:00');
INSERT INTO sys_objects VALUES ('APP_OWNER', 'BILLING', 'PACKAGE BODY', 'INVALID', '2023-10-06 10:00:01', '2024-03-01 08:00:12');
INSERT INTO sys_objects VALUES ('APP_OWNER', 'ORD_AUDIT_TRG', 'TRIGGER', 'VALID', '2023-10-06 10:02:00', '2023-10-06 10:02:00');
INSERT INTO sys_objects VALUES ('APP_OWNER', 'CLOSE_MONTH', 'PROCEDURE', 'VALID', '2023-10-06 10:03:00', '2024-01-02 07:30:00');
INSERT INTO sys_objects VALUES ('APP_USER', 'CUSTOMER', 'SYNONYM', 'VALID', '2023-10-05 14:10:00', '2023-10-05 14:10:00');
INSERT INTO sys_objects VALUES ('APP_USER', 'ORD', 'SYNONYM', 'VALID', '2023-10-05 14:10:00', '2023-10-05 14:10:00');
INSERT INTO sys_objects VALUES ('REPORTING', 'MONTHLY_SALES', 'VIEW', 'VALID', '2023-11-20 16:50:00', '2023-11-20 16:50:00');
INSERT INTO sys_objects VALUES ('REPORTING', 'TOP_CUSTOMERS', 'VIEW', 'INVALID', '2023-11-20 16:51:00', '2024-03-01 08:00:15');

CREATE TABLE sys_tables (owner VARCHAR2(30), table_name VARCHAR2(30), tablespace_name VARCHAR2(30),
  num_rows NUMBER, blocks NUMBER, last_analyzed DATE);
INSERT INTO sys_tables VALUES ('SCOTT', 'DEPT', 'USERS', 4, 5, '2024-06-01 22:00:04');
INSERT INTO sys_tables VALUES ('SCOTT', 'EMP', 'USERS', 14, 5, '2024-06-01 22:00:05');
INSERT INTO sys_tables VALUES ('APP_OWNER', 'CUSTOMER', 'APP_DATA', 48210, 1024, '2024-06-01 22:01:10');
INSERT INTO sys_tables VALUES ('APP_OWNER', 'ORD', 'APP_DATA', 1294471, 35840, '2024-05-25 22:03:47');

CREATE TABLE sys_indexes (owner VARCHAR2(30), index_name VARCHAR2(30), table_name VARCHAR2(30),
  uniqueness VARCHAR2(9), status VARCHAR2(8), tablespace_name VARCHAR2(30));
INSERT INTO sys_indexes VALUES ('SCOTT', 'PK_DEPT', 'DEPT', 'UNIQUE', 'VALID', 'USERS');
INSERT INTO sys_indexes VALUES ('SCOTT', 'PK_EMP', 'EMP', 'UNIQUE', 'VALID', 'USERS');
INSERT INTO sys_indexes VALUES ('APP_OWNER', 'PK_CUSTOMER', 'CUSTOMER', 'UNIQUE', 'VALID', 'APP_INDEX');
INSERT INTO sys_indexes VALUES ('APP_OWNER', 'PK_ORD', 'ORD', 'UNIQUE', 'VALID', 'APP_INDEX');
INSERT INTO sys_indexes VALUES ('APP_OWNER', 'ORD_CUST_IX', 'ORD', 'NONUNIQUE', 'UNUSABLE', 'APP_INDEX');

CREATE TABLE sys_segments (owner VARCHAR2(30), segment_name VARCHAR2(30), segment_type VARCHAR2(18),
  tablespace_name VARCHAR2(30), bytes NUMBER, extents NUMBER);
INSERT INTO sys_segments VALUES ('APP_OWNER', 'ORD', 'TABLE', 'APP_DATA', 293601280, 107);
INSERT INTO sys_segments VALUES ('APP_OWNER', 'PK_ORD', 'INDEX', 'APP_INDEX', 41943040, 40);
INSERT INTO sys_segments VALUES ('APP_OWNER', 'ORD_CUST_IX', 'INDEX', 'APP_INDEX', 52428800, 50);
INSERT INTO sys_segments VALUES ('APP_OWNER', 'CUSTOMER', 'TABLE', 'APP_DATA', 8388608, 23);
INSERT INTO sys_segments VALUES ('APP_OWNER', 'PK_CUSTOMER', 'INDEX', 'APP_INDEX', 2097152, 17);
INSERT INTO sys_segments VALUES ('SCOTT', 'EMP', 'TABLE', 'USERS', 65536, 1);
INSERT INTO sys_segments VALUES ('SCOTT', 'DEPT', 'TABLE', 'USERS', 65536, 1);
INSERT INTO sys_segments VALUES ('SYS', 'AUD$', 'TABLE', 'SYSTEM', 125829120, 86);
INSERT INTO sys_segments VALUES ('SYS', 'WRH$_ACTIVE_SESSION_HISTORY', 'TABLE PARTITION', 'SYSAUX', 73400320, 70);

CREATE TABLE sys_sessions (sid NUMBER, "SERIAL#" NUMBER, username VARCHAR2(30), status VARCHAR2(8),
  osuser VARCHAR2(20), machine VARCHAR2(20), program VARCHAR2(28), logon_time DATE);
INSERT INTO sys_sessions VALUES (1, 101, NULL, 'ACTIVE', 'oracle', 'dbhost01', 'oracle@dbhost01 (PMON)', '2024-06-02 06:00:14');
INSERT INTO sys_sessions VALUES (2, 203, NULL, 'ACTIVE', 'oracle', 'dbhost01', 'oracle@dbhost01 (DBW0)', '2024-06-02 06:00:14');
INSERT INTO sys_sessions VALUES (17, 4411, 'SYSTEM', 'ACTIVE', 'dba1', 'adminpc07', 'sqlplus.exe', '2024-06-03 08:55:02');
INSERT INTO sys_sessions VALUES (23, 918, 'APP_USER', 'INACTIVE', 'appsrv', 'appsrv01', 'JDBC Thin Client', '2024-06-03 07:01:40');
INSERT INTO sys_sessions VALUES (24, 919, 'APP_USER', 'INACTIVE', 'appsrv', 'appsrv01', 'JDBC Thin Client', '2024-06-03 07:01:40');
INSERT INTO sys_sessions VALUES (25, 1207, 'APP_USER', 'ACTIVE', 'appsrv', 'appsrv02', 'JDBC Thin Client', '2024-06-03 07:02:11');
INSERT INTO sys_sessions VALUES (31, 55, 'REPORTING', 'ACTIVE', 'bi', 'bisrv', 'BusinessReports.exe', '2024-06-03 08:30:00');
INSERT INTO sys_sessions VALUES (40, 3120, 'SCOTT', 'INACTIVE', 'scott', 'laptop-scott', 'SQL Developer', '2024-06-03 09:14:27');
INSERT INTO sys_sessions VALUES (44, 77, 'DBSNMP', 'INACTIVE', 'oracle', 'dbhost01', 'emagent@dbhost01', '2024-06-02 06:05:00');

CREATE TABLE sys_parameters (num NUMBER, name VARCHAR2(32), value VARCHAR2(44), isdefault VARCHAR2(9), description VARCHAR2(60));
INSERT INTO sys_parameters VALUES (1, 'db_name', 'DEMO', 'FALSE', 'database name specified in CREATE DATABASE');
INSERT INTO sys_parameters VALUES (2, 'db_block_size', '8192', 'FALSE', 'Size of database block in bytes');
INSERT INTO sys_parameters VALUES (3, 'sga_target', '2147483648', 'FALSE', 'Target size of SGA');
INSERT INTO sys_parameters VALUES (4, 'pga_aggregate_target', '536870912', 'FALSE', 'Target size for the aggregate PGA memory');
INSERT INTO sys_parameters VALUES (5, 'processes', '300', 'FALSE', 'user processes');
INSERT INTO sys_parameters VALUES (6, 'sessions', '472', 'TRUE', 'user and system sessions');
INSERT INTO sys_parameters VALUES (7, 'open_cursors', '300', 'FALSE', 'max # cursors per session');
INSERT INTO sys_parameters VALUES (8, 'undo_tablespace', 'UNDOTBS1', 'FALSE', 'use/switch undo tablespace');
INSERT INTO sys_parameters VALUES (9, 'undo_retention', '900', 'TRUE', 'undo retention in seconds');
INSERT INTO sys_parameters VALUES (10, 'compatible', '19.0.0', 'FALSE', 'Database will be completely compatible with this software version');
INSERT INTO sys_parameters VALUES (11, 'log_archive_dest_1', 'LOCATION=/u05/arch/DEMO', 'FALSE', 'archival destination #1 text string');
INSERT INTO sys_parameters VALUES (12, 'nls_language', 'AMERICAN', 'TRUE', 'NLS language name');
INSERT INTO sys_parameters VALUES (13, 'nls_date_format', NULL, 'TRUE', 'NLS Oracle date format');
INSERT INTO sys_parameters VALUES (14, 'optimizer_mode', 'ALL_ROWS', 'TRUE', 'optimizer mode');
INSERT INTO sys_parameters VALUES (15, 'audit_trail', 'DB', 'FALSE', 'enable system auditing');
INSERT INTO sys_parameters VALUES (16, 'remote_login_passwordfile', 'EXCLUSIVE', 'TRUE', 'password file usage parameter');

CREATE VIEW v$database AS SELECT dbid, name, created, log_mode, open_mode, database_role, platform_name FROM sys_database;
CREATE VIEW v$instance AS SELECT instance_number, instance_name, host_name, version, startup_time, status, archiver FROM sys_instance;
CREATE VIEW dba_tablespaces AS SELECT tablespace_name, block_size, status, contents, logging, extent_management FROM sys_tablespaces;
CREATE VIEW dba_data_files AS SELECT file_name, file_id, tablespace_name, bytes, blocks, status, autoextensible, maxbytes FROM sys_data_files;
CREATE VIEW dba_free_space AS SELECT tablespace_name, file_id, block_id, bytes, blocks FROM sys_free_space;
CREATE VIEW dba_users AS SELECT username, user_id, account_status, default_tablespace, temporary_tablespace, profile, created, expiry_date FROM sys_users;
CREATE VIEW all_users AS SELECT username, user_id, created FROM sys_users;
CREATE VIEW dba_role_privs AS SELECT grantee, granted_role, admin_option, default_role FROM sys_role_privs;
CREATE VIEW dba_sys_privs AS SELECT grantee, privilege, admin_option FROM sys_sys_privs;
CREATE VIEW dba_objects AS SELECT owner, object_name, object_type, status, created, last_ddl_time FROM sys_objects;
CREATE VIEW dba_tables AS SELECT owner, table_name, tablespace_name, num_rows, blocks, last_analyzed FROM sys_tables;
CREATE VIEW dba_indexes AS SELECT owner, index_name, table_name, uniqueness, status, tablespace_name FROM sys_indexes;
CREATE VIEW dba_segments AS SELECT owner, segment_name, segment_type, tablespace_name, bytes, extents FROM sys_segments;
CREATE VIEW v$session AS SELECT sid, "SERIAL#", username, status, osuser, machine, program, logon_time FROM sys_sessions;
CREATE VIEW v$parameter AS SELECT num, name, value, isdefault, description FROM sys_parameters;
