set pagesize 60 linesize 80
column username format a10
column program format a22
select sid, username, status, program from v$session where username is not null order by sid;
