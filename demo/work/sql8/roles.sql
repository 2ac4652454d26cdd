set pagesize 60 linesize 90 verify off
REM A value with a quote in it must not end the literal: from 10g on the
REM value goes into a q-quoted literal, before 10g (or when v$instance
REM cannot be read) into a plain one.
set termout off
define lq = "'"
define rq = "'"
column lq new_value lq noprint
column rq new_value rq noprint
select decode(least(to_number(substr(version, 1, instr(version, '.') - 1)), 10), 10, 'q''[', '''') lq,
       decode(least(to_number(substr(version, 1, instr(version, '.') - 1)), 10), 10, ']''', '''') rq
  from v$instance;
set termout on
column granted_role format a30 heading 'Role'
column admin_option format a5 heading 'Admin'
column default_role format a7 heading 'Default'
select granted_role, admin_option, default_role
  from dba_role_privs
 where grantee = &lq.&1.&rq
 order by granted_role;
