set pagesize 60 linesize 100 verify off
column name format a30
column value format a30
column description format a34 word_wrapped
select name, value, description from v$parameter where upper(name) like '%&1%' order by name;
