set pagesize 60 linesize 80
column tablespace_name format a30 heading 'Tablespace'
select tablespace_name, status, contents from dba_tablespaces order by tablespace_name;
