REM test: SYSTEM/secret@T
REM The guide's "Computing a Summary on a Break Column" example. At the end
REM of the report the SKIP follows the last summary, so two blank lines
REM come before the feedback (pinned: the guide's pages differ here).
REM The guide prints its reports on one page.
SET PAGESIZE 50
BREAK ON DEPARTMENT_ID SKIP 1
COMPUTE SUM OF SALARY ON DEPARTMENT_ID
SELECT DEPARTMENT_ID, LAST_NAME, SALARY
FROM EMP_DETAILS_VIEW
WHERE SALARY > 12000
ORDER BY DEPARTMENT_ID;
