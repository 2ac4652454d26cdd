REM Sessions waiting for a lock with the session that blocks each, then the
REM sessions at the head of each chain with the statement that ends them.
REM Oracle 10g and later (blocking_session).
set pagesize 60 linesize 200
column sid format 99999 heading 'Waiter'
column username format a20 heading 'Waiting user'
column event format a32 heading 'Waits for'
column seconds_in_wait format 9,999,990 heading 'Waiting (s)'
column blocker format 99999 heading 'Blocker'
column blocker_user format a20 heading 'Blocking user'
column blocker_status format a8 heading 'Status'
column locked_object format a40 heading 'Object'
select w.sid, w.username, w.event, w.seconds_in_wait, w.blocking_session blocker, b.username blocker_user,
       b.status blocker_status,
       (select o.owner || '.' || o.object_name from dba_objects o where o.object_id = w.row_wait_obj#) locked_object
  from v$session w, v$session b
 where b.sid = w.blocking_session
 order by w.blocking_session, w.seconds_in_wait desc;
prompt
prompt Sessions that block others and wait for no one
column head format 99999 heading 'SID'
column program format a30 heading 'Program'
column machine format a20 heading 'Machine'
column last_call_et format 9,999,990 heading 'Idle or|busy (s)'
column waiters format 9,990 heading 'Waiters'
column kill format a56 heading 'End it with'
select b.sid head, b.username blocker_user, b.status blocker_status, b.machine, b.program, b.last_call_et,
       (select count(*) from v$session w where w.blocking_session = b.sid) waiters,
       'alter system kill session ''' || b.sid || ',' || b.serial# || ''' immediate;' kill
  from v$session b
 where b.blocking_session is null
   and exists (select 1 from v$session w where w.blocking_session = b.sid)
 order by 7 desc;
