REM Accounts that are locked, expired, in their grace period, or whose
REM password expires within 14 days, without Oracle's own accounts (most of
REM which stay locked by design). Oracle 12c and later (oracle_maintained).
set pagesize 60 linesize 130
column username format a30 heading 'User'
column account_status format a32 heading 'Status'
column lock_date format a17 heading 'Locked since'
column expiry_date format a17 heading 'Password expires'
column profile format a30 heading 'Profile'
select username, account_status, to_char(lock_date, 'YYYY-MM-DD HH24:MI') lock_date,
       to_char(expiry_date, 'YYYY-MM-DD HH24:MI') expiry_date, profile
  from dba_users
 where oracle_maintained = 'N'
   and (account_status <> 'OPEN' or expiry_date < sysdate + 14)
 order by username;
