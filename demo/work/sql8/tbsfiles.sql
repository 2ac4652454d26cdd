set pagesize 60 linesize 100 verify off
prompt Data files of tablespace &1
column file_name format a36 heading 'File'
column mb format 99,990.0 heading 'MB'
select file_id, file_name, bytes/1048576 mb, status
  from dba_data_files
 where tablespace_name = '&1'
 order by file_id;
