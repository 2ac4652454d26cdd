REM Oracle 8i and later; the role and platform are in "Database and instance (10g+)".
set pagesize 50 linesize 120 verify off
column name format a9
column log_mode format a12
column open_mode format a10
select name, created, log_mode, open_mode from v$database;
column instance_name format a16
column host_name format a30
column version format a17
select instance_name, host_name, version, startup_time, status, archiver from v$instance;
