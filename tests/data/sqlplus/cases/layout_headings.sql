REM test: SYSTEM/secret@T
select code, id "A VERY LONG NUMBER HEADING" from note order by id;
column body format a20
column amount heading 'Amount|in EUR'
select id, body, amount from note order by id;
