REM test: SYSTEM/secret@T
REM TTITLE's print items (CENTER, RIGHT, FORMAT, SQL.PNO, SKIP) and
REM BTITLE on the last line of each page; then the old form, whose first
REM line carries _DATE and the page number; then SQL.PNO without FORMAT,
REM which takes NUMWIDTH like a column.
set linesize 50 pagesize 9
ttitle center 'Salary Report' right 'Page:' format 99 sql.pno skip 2
btitle left 'Confidential'
select last_name, salary from emp_details_view where salary > 12000 order by employee_id;
btitle off
define _date = 01-JAN-26
ttitle 'Top Earners|by Salary'
set pagesize 14
select last_name, salary from emp_details_view where salary > 20000;
ttitle left 'Page' sql.pno
select last_name from emp_details_view where salary > 20000;
ttitle off
repheader page center 'Staff'
repfooter left 'End of report'
select last_name from emp_details_view where salary > 20000;
