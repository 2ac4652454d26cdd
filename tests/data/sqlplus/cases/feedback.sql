REM test: SYSTEM/secret@T
select deptno from dept where deptno > 100;
select deptno from dept order by 1;
select empno from emp order by 1;
set feedback 1
select dname from dept where deptno = 10;
set feedback off
select dname from dept where deptno > 100;
set feedback on
update dept set loc = loc where deptno = 10;
update dept set loc = loc;
create table scratch (x number);
drop table scratch;
rollback;
