REM test: SYSTEM/secret@T 20 'MANA''GER X'
select ename from emp
 where deptno = &1
 order by ename;
prompt arg2 is &2.!
define dn = 'SALES'
select deptno from dept where dname = '&dn';
set verify off
select count(*) from emp where deptno = &&1;
undefine dn
define dn
set define off
prompt & stays &1
