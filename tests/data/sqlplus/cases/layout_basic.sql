REM test: SYSTEM/secret@T
select empno, ename, job, hiredate, sal, comm from emp where deptno = 30 order by empno;
