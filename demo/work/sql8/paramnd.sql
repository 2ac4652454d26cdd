set pagesize 60 linesize 90
column name format a30
column value format a44
select name, value from v$parameter where isdefault = 'FALSE' order by name;
