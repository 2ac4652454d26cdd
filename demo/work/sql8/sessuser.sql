set pagesize 60 linesize 160 verify off
REM The quotes around parameters, by the release: see quote.sql.
@@sql8/quote.sql
column osuser format a15 heading 'OS user'
column machine format a20 heading 'Machine'
column program format a30 heading 'Program'
column last_call_et format 9,999,990 heading 'Call (s)'
select sid, serial#, status, osuser, machine, program, to_char(logon_time, 'DD-MON-YYYY HH24:MI') logged_on,
       last_call_et
  from v$session
 where username = &lq.&1.&rq
 order by sid;
