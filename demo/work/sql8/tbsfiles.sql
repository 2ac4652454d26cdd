set pagesize 60 linesize 130 verify off
REM The quotes around parameters, by the release: see quote.sql.
@@sql8/quote.sql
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
