set pagesize 60 linesize 110
column file_name format a36 heading 'File'
column tablespace_name format a13 heading 'Tablespace'
column mb format 99,990.0 heading 'Size|(MB)'
column max_mb format 99,990.0 heading 'Max size|(MB)'
column autoextensible format a4 heading 'Auto'
select file_name, tablespace_name, bytes/1048576 mb, autoextensible, maxbytes/1048576 max_mb
  from dba_data_files
 order by file_id;
