REM test: /nolog
connect SYSTEM/secret@NOSUCH
connect SYSTEM/wrong@T
connect NOBODY/secret@T
connect SYSTEM/secret@GONE
connect SYSTEM/secret@JUNK
connect SYSTEM/secret@NOACC
connect /@T
select 1 from dual;
connect system/secret@t.world
show user
connect /@NOACC
select count(*) from dept;
