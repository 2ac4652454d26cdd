REM test: SYSTEM/secret@T
REM The accounts table is out of reach of the session's SQL, whatever the
REM statement: it reads as a table that does not exist.
select username, hash from pellix_accounts;
update Pellix_Accounts set hash = 'x';
delete from main.pellix_accounts;
insert into pellix_accounts select * from pellix_accounts;
drop table pellix_accounts;
create index pwn on pellix_accounts(username);
select count(*) from emp where ename in (select username from pellix_accounts);
desc pellix_accounts
connect SCOTT/TIGER@T
