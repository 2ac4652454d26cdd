set pagesize 60 linesize 100
column name format a30
column value format a40
column isdefault format a9 heading 'Default'
select name, value, isdefault from v$parameter order by name;
