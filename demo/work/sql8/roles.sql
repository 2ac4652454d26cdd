set pagesize 60 linesize 90 verify off
column granted_role format a24 heading 'Role'
column admin_option format a5 heading 'Admin'
column default_role format a7 heading 'Default'
select granted_role, admin_option, default_role
  from dba_role_privs
 where grantee = '&1'
 order by granted_role;
