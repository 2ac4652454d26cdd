set pagesize 60 linesize 90 verify off
column privilege format a30
column admin_option format a5 heading 'Admin'
select privilege, admin_option from dba_sys_privs where grantee = '&1' order by privilege;
