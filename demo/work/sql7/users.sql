set pagesize 60 linesize 80
column username format a12
select username, user_id, created from all_users order by username;
