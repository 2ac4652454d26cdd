REM test: SYSTEM/secret@T
set null '(none)' colsep ' | ' numwidth 6
column sal format 99,990.00
column ename format a4 truncated
select ename, sal, comm from emp where deptno = 10 or empno = 7654 order by empno;
clear columns
select ename from emp where empno = 7782;
