set pagesize 60 linesize 80
break on dname
column dname format a14 heading 'Department'
column ename format a10 heading 'Employee'
column sal format 99,990.00
select d.dname, e.ename, e.job, e.hiredate, e.sal
  from emp e, dept d
 where e.deptno = d.deptno
union all
select d.dname, '(no staff)', null, null, null
  from dept d
 where not exists (select 1 from emp e where e.deptno = d.deptno)
 order by 1, 5 desc;
