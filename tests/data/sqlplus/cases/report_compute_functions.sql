REM test: SYSTEM/secret@T
REM Every COMPUTE function, printed in SQL*Plus's fixed order whatever the
REM command's order. STD and VARIANCE are the sample figures, as Oracle's
REM STDDEV and VARIANCE (pinned: the guide does not say).
REM The guide prints its reports on one page.
SET PAGESIZE 50
BREAK ON DEPARTMENT_ID
COMPUTE VAR STD SUM NUM MAX MIN COUNT AVG LABEL mean OF SALARY ON DEPARTMENT_ID
SELECT DEPARTMENT_ID, SALARY FROM EMP_DETAILS_VIEW WHERE DEPARTMENT_ID IN (80, 90) ORDER BY DEPARTMENT_ID, EMPLOYEE_ID;
