set pagesize 60 linesize 110
column username format a30
column program format a48
select sid, username, status, program from v$session where username is not null order by sid;
