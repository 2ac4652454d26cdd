REM test: SYSTEM/secret@T
select * from nosuch;
select ename,
       salary
  from emp;
select ename from emp where;
selectt 1 from dual;
set bogus on
insert into dept values (10, 'DUP', 'X');
select 1 from dual; select 2 from dual;
/
