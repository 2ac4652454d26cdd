set linesize 60 pagesize 10 feedback 3
column name format a12 heading 'Object|Name'
column n format 999,999.99
prompt Report for &1
rem a comment
/* block
comment */
select name, n, d from t where x = '&&who';
define x = 5
select &x a, b from dual
/
begin
  null;
end;
/
select error from nowhere;
unknowncmd here
set pagesize 0
select n n2 from t;
exit
