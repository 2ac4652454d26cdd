REM test: SYSTEM/secret@T
REM DESCRIBE in the guide's layout (a primary key is NOT NULL), an unknown
REM object, then LIST (the listed last line is current, marked '*'), RUN
REM (lists, then runs) and '/' (runs without listing).
desc dept
DESCRIBE employees
desc nosuch
list
select deptno, dname
from dept
where deptno = 10;
list
l 2
list 2 3
list 4
run
/
