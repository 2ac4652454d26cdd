set pagesize 60 linesize 150
column username format a30 heading 'User'
column account_status format a32 heading 'Status'
column default_tablespace format a30 heading 'Default TS'
column profile format a30
select username, account_status, default_tablespace, profile, created, expiry_date
  from dba_users
 order by username;
