REM Oracle 8i and later; the block size (9i) is in "Tablespace usage against max size (10g+)".
set pagesize 60 linesize 100
column tablespace_name format a30 heading 'Tablespace'
column status format a9
column contents format a9
column extent_management format a10 heading 'Extents'
select tablespace_name, status, contents, logging, extent_management
  from dba_tablespaces
 order by tablespace_name;
