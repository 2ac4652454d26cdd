REM Sessions of database users with their wait, statement, how long the
REM current call has lasted and the session that blocks them.
REM Oracle 10g and later (sql_id, blocking_session).
set pagesize 60 linesize 230
column username format a30 heading 'User'
column osuser format a15 heading 'OS user'
column machine format a20 heading 'Machine'
column program format a30 heading 'Program'
column last_call_et format 9,999,990 heading 'Call (s)'
column event format a32 heading 'Waits for (last if on CPU)'
column sql_id format a13 heading 'SQL id'
column blocking_session format 99999 heading 'Blocked|by'
select s.sid, s.serial#, s.username, s.status, s.osuser, s.machine, s.program, s.logon_time, s.last_call_et,
       s.event, s.sql_id, s.blocking_session
  from v$session s
 where s.type = 'USER'
 order by s.sid;
