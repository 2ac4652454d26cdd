REM The 20 statements in the shared pool with the most elapsed time.
REM Oracle 10g and later (sql_id).
set pagesize 60 linesize 200
column sql_id format a13 heading 'SQL id'
column executions format 999,999,990 heading 'Executions'
column elapsed_s format 99,999,990.0 heading 'Elapsed (s)'
column cpu_s format 99,999,990.0 heading 'CPU (s)'
column ms_per_exec format 9,999,990.00 heading 'ms per|execution'
column buffer_gets format 999,999,999,990 heading 'Buffer gets'
column disk_reads format 999,999,999,990 heading 'Disk reads'
column sql_text format a60 heading 'Statement'
select sql_id, executions, elapsed_s, cpu_s, ms_per_exec, buffer_gets, disk_reads, sql_text
  from (select sql_id, executions, elapsed_time / 1000000 elapsed_s, cpu_time / 1000000 cpu_s,
               elapsed_time / 1000 / decode(executions, 0, null, executions) ms_per_exec,
               buffer_gets, disk_reads, substr(sql_text, 1, 60) sql_text,
               row_number() over (order by elapsed_time desc) pos
          from v$sqlarea)
 where pos <= 20
 order by pos;
