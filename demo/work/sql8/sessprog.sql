set pagesize 60 linesize 80
column program format a48
select program, count(*) sessions, sum(decode(status, 'ACTIVE', 1, 0)) active
  from v$session
 group by program
 order by 2 desc, 1;
