REM test: SYSTEM/secret@T
set pagesize 6 feedback 3
select deptno, dname from dept order by deptno;
set pagesize 0
select deptno, dname from dept order by deptno;
