REM test: /nolog
connect SYSTEM/secret@T; 
set echo off feedback off 
select dname from dept where deptno = 10;
QUIT; 
prompt never
