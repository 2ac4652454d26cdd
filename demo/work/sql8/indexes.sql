set pagesize 60 linesize 100
column owner format a10
column index_name format a14 heading 'Index'
column table_name format a10 heading 'Table'
select owner, index_name, table_name, uniqueness, status
  from dba_indexes
 where status <> 'VALID'
 order by owner, index_name;
