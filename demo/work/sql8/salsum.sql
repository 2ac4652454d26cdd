set pagesize 60 linesize 80
column dname format a14 heading 'Department'
column total format 99,999,990.00
column average format 99,999,990.00
select d.dname,
       (select count(*) from emp e where e.deptno = d.deptno) staff,
       (select sum(e.sal) from emp e where e.deptno = d.deptno) total,
       (select avg(e.sal) from emp e where e.deptno = d.deptno) average
  from dept d
 order by d.dname;
