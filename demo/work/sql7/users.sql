set pagesize 60 linesize 80
column username format a30
select username, user_id, created from all_users order by username;
