set pagesize 60 linesize 110
column file_name format a36 heading 'File'
column tablespace_name format a13 heading 'Tablespace'
column mb format 999,990.0 heading 'Size|(MB)'
column max_mb format 999,990.0 heading 'Max size|(MB)'
column autoextensible format a4 heading 'Auto'
break on tablespace_name skip 1 on report
compute sum label 'Total' of mb max_mb on tablespace_name report
select tablespace_name, file_name, bytes/1048576 mb, autoextensible, maxbytes/1048576 max_mb
  from dba_data_files
 order by tablespace_name, file_id;
