set pagesize 60 linesize 110
column username format a12
column account_status format a16 heading 'Status'
column default_tablespace format a10 heading 'Default TS'
column profile format a11
select username, account_status, default_tablespace, profile, created, expiry_date
  from dba_users
 order by username;
