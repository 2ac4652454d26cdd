set pagesize 60 linesize 130 verify off
REM A value with a quote in it must not end the literal: from 10g on the
REM value goes into a q-quoted literal, before 10g (or when v$instance
REM cannot be read) into a plain one.
set termout off
define lq = "'"
define rq = "'"
column lq new_value lq noprint
column rq new_value rq noprint
select decode(least(to_number(substr(version, 1, instr(version, '.') - 1)), 10), 10, 'q''[', '''') lq,
       decode(least(to_number(substr(version, 1, instr(version, '.') - 1)), 10), 10, ']''', '''') rq
  from v$instance;
set termout on
prompt Files of tablespace &1
column file_name format a60 heading 'File'
column mb format 9,999,999,990 heading 'MB'
column max_mb format 9,999,999,990 heading 'Max MB'
select file_id, file_name, bytes/1048576 mb, autoextensible, maxbytes/1048576 max_mb, status
  from dba_data_files
 where tablespace_name = &lq.&1.&rq
union all
select file_id, file_name, bytes/1048576 mb, autoextensible, maxbytes/1048576 max_mb, status
  from dba_temp_files
 where tablespace_name = &lq.&1.&rq
 order by 1;
