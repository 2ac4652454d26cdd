set pagesize 60 linesize 120
column username format a10
column osuser format a8
column machine format a12
column program format a22
select sid, serial#, username, status, osuser, machine, program, logon_time
  from v$session
 where username is not null
 order by sid;
