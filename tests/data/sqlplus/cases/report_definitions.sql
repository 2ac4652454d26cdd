REM test: SYSTEM/secret@T
REM BREAK, COMPUTE and TTITLE list their definitions without arguments; CLEAR
REM answers as SQL*Plus does; SET RECSEP EACH with RECSEPCHAR draws a line
REM as wide as the record after every row (pinned: the record's width).
break on department_id skip 1 on report
break
compute sum label total of salary on report
compute
show recsep
set recsep each recsepchar =
show recsep recsepchar
select deptno, dname from dept where deptno < 30 order by 1;
set recsep wrapped
clear breaks
clear computes
clear columns
break
ttitle center 'X'
ttitle
ttitle off
show ttitle
