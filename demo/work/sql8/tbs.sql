set pagesize 60 linesize 100
column tablespace_name format a15 heading 'Tablespace'
column status format a9
column contents format a9
column extent_management format a10 heading 'Extents'
select tablespace_name, status, contents, logging, extent_management, block_size
  from dba_tablespaces
 order by tablespace_name;
