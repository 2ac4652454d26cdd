REM Data Guard: the role of this database, the lag a standby computes and
REM the archive log gaps it waits for. Oracle 10g Release 2 and later.
set pagesize 60 linesize 130
column name format a9 heading 'Database'
column database_role format a16 heading 'Role'
column protection_mode format a20 heading 'Protection'
column open_mode format a20 heading 'Open mode'
select name, database_role, protection_mode, open_mode from v$database;
prompt
prompt Lag on a standby (no rows on a primary)
column name format a24 heading 'Measure'
column value format a20 heading 'Value'
column unit format a30 heading 'Unit'
column time_computed format a20 heading 'Computed at'
select name, value, unit, time_computed
  from v$dataguard_stats
 where name in ('transport lag', 'apply lag', 'apply finish time')
 order by name;
prompt
prompt Archive log gaps the standby waits for (no rows on a primary)
select thread#, low_sequence#, high_sequence# from v$archive_gap order by 1, 2;
