REM Data files and temp files with their size and autoextend limit. Oracle 8i and later.
set pagesize 60 linesize 150
column file_name format a60 heading 'File'
column tablespace_name format a30 heading 'Tablespace'
column kind format a4 heading 'Kind'
column mb format 9,999,999,990 heading 'Size|(MB)'
column max_mb format 9,999,999,990 heading 'Max size|(MB)'
column autoextensible format a4 heading 'Auto'
select file_name, tablespace_name, 'DATA' kind, bytes/1048576 mb, autoextensible, maxbytes/1048576 max_mb
  from dba_data_files
union all
select file_name, tablespace_name, 'TEMP' kind, bytes/1048576 mb, autoextensible, maxbytes/1048576 max_mb
  from dba_temp_files
 order by 2, 1;
