REM Data files and temp files with their size and autoextend limit, summed per
REM tablespace. Oracle 8i and later.
set pagesize 60 linesize 150
column tablespace_name format a30 heading 'Tablespace'
column file_name format a60 heading 'File'
column kind format a4 heading 'Kind'
column mb format 9,999,999,990 heading 'Size|(MB)'
column max_mb format 9,999,999,990 heading 'Max size|(MB)'
column autoextensible format a4 heading 'Auto'
break on tablespace_name skip 1 on report
compute sum label 'Total' of mb max_mb on tablespace_name report
select tablespace_name, file_name, 'DATA' kind, bytes/1048576 mb, autoextensible, maxbytes/1048576 max_mb
  from dba_data_files
union all
select tablespace_name, file_name, 'TEMP' kind, bytes/1048576 mb, autoextensible, maxbytes/1048576 max_mb
  from dba_temp_files
 order by 1, 2;
