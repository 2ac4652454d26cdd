set pagesize 60 linesize 120 verify off
REM A value with a quote in it must not end the literal: from 10g on the
REM value goes into a q-quoted literal, before 10g (or when v$instance
REM cannot be read) into a plain one.
set termout off
define lq = "'"
define rq = "'"
column lq new_value lq noprint
column rq new_value rq noprint
select decode(least(to_number(substr(version, 1, instr(version, '.') - 1)), 10), 10, 'q''[', '''') lq,
       decode(least(to_number(substr(version, 1, instr(version, '.') - 1)), 10), 10, ']''', '''') rq
  from v$instance;
set termout on
column table_name format a30 heading 'Table'
column tablespace_name format a30 heading 'Tablespace'
column num_rows format 999,999,999,990 heading 'Rows'
column blocks format 999,999,990 heading 'Blocks'
select table_name, tablespace_name, num_rows, blocks, last_analyzed
  from dba_tables
 where owner = &lq.&1.&rq
 order by table_name;
