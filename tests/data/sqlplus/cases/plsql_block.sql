REM test: SYSTEM/secret@T
select dname
  from dept

/
begin
  null;
end;
/
exit 3
prompt never
