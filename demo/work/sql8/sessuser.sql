set pagesize 60 linesize 160 verify off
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
column osuser format a15 heading 'OS user'
column machine format a20 heading 'Machine'
column program format a30 heading 'Program'
column last_call_et format 9,999,990 heading 'Call (s)'
select sid, serial#, status, osuser, machine, program, to_char(logon_time, 'DD-MON-YYYY HH24:MI') logged_on,
       last_call_et
  from v$session
 where username = &lq.&1.&rq
 order by sid;
