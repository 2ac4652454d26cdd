REM Undo and temporary space pressure. Oracle 10g and later.
set pagesize 60 linesize 150
column tablespace_name format a30 heading 'Tablespace'
column status format a9 heading 'State'
column mb format 9,999,999,990 heading 'MB'
prompt Undo extents by state: EXPIRED space is reused before the tablespace grows
select tablespace_name, status, sum(bytes)/1048576 mb
  from dba_undo_extents
 group by tablespace_name, status
 order by 1, 2;
prompt
prompt Undo use in the last three hours (10-minute intervals); SSOLDERRCNT counts
prompt "snapshot too old" errors, NOSPACEERRCNT requests that found no undo space
column begin_time format a17 heading 'From'
column maxquerylen format 9,999,990 heading 'Longest|query (s)'
column tuned_undoretention format 9,999,990 heading 'Retention|(s)'
select to_char(begin_time, 'YYYY-MM-DD HH24:MI') begin_time, undoblks, txncount, maxquerylen,
       tuned_undoretention, ssolderrcnt, nospaceerrcnt
  from (select begin_time, undoblks, txncount, maxquerylen, tuned_undoretention, ssolderrcnt, nospaceerrcnt,
               row_number() over (order by begin_time desc) pos
          from v$undostat)
 where pos <= 18
 order by 1;
prompt
prompt Temporary space in use by session
column username format a30 heading 'User'
column tablespace format a30 heading 'Tablespace'
column segtype format a9 heading 'Use'
column sql_id format a13 heading 'SQL id'
select s.sid, s.serial#, s.username, u.tablespace, u.segtype, u.sql_id, u.blocks * t.block_size / 1048576 mb
  from v$tempseg_usage u, v$session s, dba_tablespaces t
 where s.saddr = u.session_addr
   and t.tablespace_name = u.tablespace
 order by u.blocks desc;
