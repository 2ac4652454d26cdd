REM test: SYSTEM/secret@T
REM The guide's "Suppressing Duplicate Values in Break Columns" example.
REM The guide prints its reports on one page.
SET PAGESIZE 50
BREAK ON DEPARTMENT_ID
SELECT DEPARTMENT_ID, LAST_NAME, SALARY
FROM EMP_DETAILS_VIEW
WHERE SALARY > 12000
ORDER BY DEPARTMENT_ID;
