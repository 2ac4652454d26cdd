REM test: SYSTEM/secret@T
select dummy, nvl(null, 'x') n, decode(2, 1, 'one', 2, 'two', 'other') d from dual;
select to_char(1234.5, '9,999.99') a, to_char(-7, '990') b, to_char(0.5, '0.00') c, to_char(42) e from dual;
select to_char(to_date('2024-03-05 14:07:09', 'YYYY-MM-DD HH24:MI:SS'), 'DD/MM/YYYY HH24:MI') f from dual;
select user, 7/2 half, mod(7, 3) m, lpad('7', 3, '0') p, upper(ename) u from emp where empno = 7369;
select ename from emp where deptno = 20 minus select 'SMITH' from dual;
