REM The last 30 RMAN backup jobs, then the last good one of each kind.
REM Oracle 10g Release 2 and later (v$rman_backup_job_details).
set pagesize 60 linesize 130
column input_type format a13 heading 'Backup of'
column status format a23 heading 'Status'
column started format a16 heading 'Started'
column ended format a16 heading 'Ended'
column out_mb format 9,999,999,990 heading 'Written MB'
column minutes format 999,990.0 heading 'Minutes'
select session_key, input_type, status, to_char(start_time, 'YYYY-MM-DD HH24:MI') started,
       to_char(end_time, 'YYYY-MM-DD HH24:MI') ended, output_bytes / 1048576 out_mb, elapsed_seconds / 60 minutes
  from (select session_key, input_type, status, start_time, end_time, output_bytes, elapsed_seconds,
               row_number() over (order by start_time desc) pos
          from v$rman_backup_job_details)
 where pos <= 30
 order by pos;
prompt
prompt Last backup of each kind that completed
column last_completed format a16 heading 'Completed'
select input_type, to_char(max(end_time), 'YYYY-MM-DD HH24:MI') last_completed
  from v$rman_backup_job_details
 where status in ('COMPLETED', 'COMPLETED WITH WARNINGS')
 group by input_type
 order by input_type;
