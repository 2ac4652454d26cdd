REM Run by the tasks that take parameters, before they use them: defines
REM lq and rq, the opening and closing quotes of a literal that holds a
REM parameter, as in &lq.&1.&rq. A parameter is substituted as typed, so a
REM quote in it would end a plain literal; from 10g on the value goes into
REM a q-quoted literal, before 10g (or when v$instance cannot be read) into
REM a plain one, as q-quotes do not exist there.
set termout off
define lq = "'"
define rq = "'"
column lq new_value lq noprint
column rq new_value rq noprint
select decode(least(to_number(substr(version, 1, instr(version, '.') - 1)), 10), 10, 'q''[', '''') lq,
       decode(least(to_number(substr(version, 1, instr(version, '.') - 1)), 10), 10, ']''', '''') rq
  from v$instance;
set termout on
