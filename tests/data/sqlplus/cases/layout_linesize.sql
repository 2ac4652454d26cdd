REM test: SYSTEM/secret@T
set linesize 30
select empno, ename, job, hiredate from emp where empno < 7550 order by empno;
