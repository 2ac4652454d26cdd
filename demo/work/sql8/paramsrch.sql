set pagesize 60 linesize 120 verify off
REM The quotes around parameters, by the release: see quote.sql.
@@sql8/quote.sql
column name format a40
column value format a40
column description format a34 word_wrapped
select name, value, description
  from v$parameter
 where upper(name) like '%' || &lq.&1.&rq || '%'
 order by name;
