set pagesize 60 linesize 100
column username format a12
column account_status format a16 heading 'Status'
select username, account_status, expiry_date
  from dba_users
 where account_status <> 'OPEN'
 order by username;
