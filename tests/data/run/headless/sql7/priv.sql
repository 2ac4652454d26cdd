select * from dba_sys_privs where grantee = '&1';
