REM test: SYSTEM/secret@T
REM A NEW_VALUE variable in TTITLE names the group each page shows, with
REM BREAK ... SKIP PAGE: the usual way to head each department's page.
set pagesize 20 linesize 40
column department_name new_value dname noprint
break on department_name skip page
ttitle left 'Department ' dname skip 1
select department_name, last_name from emp_details_view
 where department_id in (20, 80) order by department_id, employee_id;
