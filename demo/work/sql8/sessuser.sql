set pagesize 60 linesize 110 verify off
column osuser format a8
column machine format a12
column program format a22
select sid, serial#, status, osuser, machine, program, to_char(logon_time, 'DD-MON-YYYY HH24:MI') logged_on
  from v$session
 where username = '&1'
 order by sid;
