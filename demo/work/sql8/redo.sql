REM Redo log switches per hour for the last 48 hours that had any, and the
REM online log groups. Oracle 8.1.6 and later (analytic functions).
set pagesize 80 linesize 100
column switch_hour format a13 heading 'Hour'
column switches format 9,990 heading 'Switches'
select switch_hour, switches
  from (select to_char(first_time, 'YYYY-MM-DD HH24') switch_hour, count(*) switches,
               row_number() over (order by to_char(first_time, 'YYYY-MM-DD HH24') desc) pos
          from v$log_history
         group by to_char(first_time, 'YYYY-MM-DD HH24'))
 where pos <= 48
 order by switch_hour;
prompt
prompt Online redo log groups
column mb format 9,999,990 heading 'MB'
column status format a16
select group#, thread#, sequence#, bytes/1048576 mb, members, archived, status
  from v$log
 order by group#;
