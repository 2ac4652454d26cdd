set pagesize 60 linesize 90 verify off
REM The quotes around parameters, by the release: see quote.sql.
@@sql8/quote.sql
column granted_role format a30 heading 'Role'
column admin_option format a5 heading 'Admin'
column default_role format a7 heading 'Default'
select granted_role, admin_option, default_role
  from dba_role_privs
 where grantee = &lq.&1.&rq
 order by granted_role;
