set pagesize 60 linesize 120 verify off
REM The quotes around parameters, by the release: see quote.sql.
@@sql8/quote.sql
column table_name format a30 heading 'Table'
column tablespace_name format a30 heading 'Tablespace'
column num_rows format 999,999,999,990 heading 'Rows'
column blocks format 999,999,990 heading 'Blocks'
select table_name, tablespace_name, num_rows, blocks, last_analyzed
  from dba_tables
 where owner = &lq.&1.&rq
 order by table_name;
