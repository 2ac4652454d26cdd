set pagesize 60 linesize 130 verify off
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
column object_name format a30 heading 'Object'
column object_type format a18 heading 'Type'
select object_name, object_type, status, created, last_ddl_time
  from dba_objects
 where owner = &lq.&1.&rq
   and (object_type like &lq.&2.&rq || '%' or &lq.&2.&rq = 'ALL')
 order by object_type, object_name;
