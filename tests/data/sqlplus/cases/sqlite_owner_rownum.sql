REM test: SYSTEM/secret@T
REM One SQLite file holds every schema: SYSTEM reads SCOTT.DEPT, and the
REM owner may be written in any case. ROWNUM in the outermost WHERE limits
REM the rows (<=, <, = 1; = 2 finds none, as in Oracle); in the select list
REM it numbers them; the top-N form over an ordered subquery works too.
select count(*) from scott.dept;
select dname from Scott.dept where deptno = 10;
select ename from emp where rownum <= 2;
select ename from emp where deptno = 30 and rownum < 3;
select ename from emp where rownum = 1;
select ename from emp where rownum = 2;
select rownum, dname from dept;
select * from (select ename, sal from emp order by sal desc) where rownum <= 3;
