REM Oracle 10g and later (platform_name).
set pagesize 50 linesize 150 verify off
column name format a9
column log_mode format a12
column open_mode format a20
column database_role format a16
column platform_name format a40
select name, created, log_mode, open_mode, database_role, platform_name from v$database;
column instance_name format a16
column host_name format a30
column version format a17
select instance_name, host_name, version, startup_time, status, archiver from v$instance;
