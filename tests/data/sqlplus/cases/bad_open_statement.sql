REM test: SYSTEM/secret@T
select 1 from dual
  where 1 = 1
