REM Active user sessions with their wait and statement, then the long
REM operations still running. Oracle 10g and later (sql_id, wait_class).
set pagesize 60 linesize 220
column username format a20 heading 'User'
column event format a32 heading 'Event (last if on CPU)'
column state format a17 heading 'State'
column wait_class format a12 heading 'Class'
column seconds_in_wait format 9,999,990 heading 'Wait (s)'
column last_call_et format 9,999,990 heading 'Call (s)'
column sql_id format a13 heading 'SQL id'
column blocking_session format 99999 heading 'Blocked|by'
column sql_text format a60 heading 'Statement'
select s.sid, s.serial#, s.username, s.state, s.event, s.wait_class, s.seconds_in_wait, s.last_call_et, s.sql_id,
       s.blocking_session,
       (select max(substr(q.sql_text, 1, 60)) from v$sqlarea q where q.sql_id = s.sql_id) sql_text
  from v$session s
 where s.type = 'USER'
   and s.status = 'ACTIVE'
 order by s.last_call_et desc;
prompt
prompt Long operations still running
column opname format a30 heading 'Operation'
column target format a40 heading 'Target'
column pct format 990.0 heading '% done'
column elapsed_seconds format 9,999,990 heading 'Elapsed (s)'
column time_remaining format 9,999,990 heading 'Left (s)'
select l.sid, l.serial#, l.opname, l.target, l.sofar * 100 / decode(l.totalwork, 0, null, l.totalwork) pct,
       l.elapsed_seconds, l.time_remaining
  from v$session_longops l
 where l.time_remaining > 0
 order by l.time_remaining desc;
