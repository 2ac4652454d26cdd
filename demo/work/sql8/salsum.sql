set pagesize 60 linesize 80
column dname format a12 heading 'Department'
column total format 99,990.00
column average format 99,990.00
select d.dname, count(e.empno) staff, sum(e.sal) total, avg(e.sal) average
  from dept d left join emp e on e.deptno = d.deptno
 group by d.dname
 order by d.dname;
