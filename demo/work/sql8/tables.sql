set pagesize 60 linesize 100 verify off
column table_name format a20 heading 'Table'
column tablespace_name format a12 heading 'Tablespace'
column num_rows format 999,999,990 heading 'Rows'
select table_name, tablespace_name, num_rows, blocks, last_analyzed
  from dba_tables
 where owner = '&1'
 order by table_name;
