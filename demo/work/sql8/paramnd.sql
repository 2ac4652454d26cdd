REM Parameters set in the parameter file (ISDEFAULT FALSE) or changed since
REM the start by ALTER SYSTEM or ALTER SESSION (ISMODIFIED). Oracle 8i and later.
set pagesize 60 linesize 130
column name format a40 heading 'Parameter'
column value format a60 heading 'Value'
column isdefault format a7 heading 'Default'
column ismodified format a10 heading 'Modified'
select name, value, isdefault, ismodified
  from v$parameter
 where isdefault = 'FALSE'
    or ismodified <> 'FALSE'
 order by name;
