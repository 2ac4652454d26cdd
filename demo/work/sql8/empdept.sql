set pagesize 60 linesize 80
break on dname skip 1 on report
compute sum label 'Total' of sal on dname report
ttitle center 'Employees by department' skip 2
column dname format a12 heading 'Department'
column sal format 99,990.00
select d.dname, e.ename, e.job, e.hiredate, e.sal
  from emp e, dept d
 where e.deptno = d.deptno
 order by d.dname, e.sal desc;
