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
column name format a40
column value format a40
column description format a34 word_wrapped
select name, value, description
  from v$parameter
 where upper(name) like '%' || &lq.&1.&rq || '%'
 order by name;
