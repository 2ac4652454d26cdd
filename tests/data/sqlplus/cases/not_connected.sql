REM test: /nolog
select 1 from dual;
prompt still going
/
