set pagesize 50 linesize 100 verify off
column name format a9
column log_mode format a12
column open_mode format a10
column platform_name format a20
select name, created, log_mode, open_mode, database_role, platform_name from v$database;
column instance_name format a12
column host_name format a12
column version format a11
select instance_name, host_name, version, startup_time, status, archiver from v$instance;
