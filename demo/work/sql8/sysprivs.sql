set pagesize 60 linesize 90 verify off
REM The quotes around parameters, by the release: see quote.sql.
@@sql8/quote.sql
column privilege format a40
column admin_option format a5 heading 'Admin'
select privilege, admin_option from dba_sys_privs where grantee = &lq.&1.&rq order by privilege;
