REM Sessions of database users with what each waits for and how long its
REM current call has lasted. Oracle 8i and later.
set pagesize 60 linesize 200
column username format a30 heading 'User'
column osuser format a15 heading 'OS user'
column machine format a20 heading 'Machine'
column program format a30 heading 'Program'
column last_call_et format 9,999,990 heading 'Call (s)'
column event format a30 heading 'Waits for'
select s.sid, s.serial#, s.username, s.status, s.osuser, s.machine, s.program, s.logon_time, s.last_call_et,
       (select w.event from v$session_wait w where w.sid = s.sid) event
  from v$session s
 where s.username is not null
 order by s.sid;
