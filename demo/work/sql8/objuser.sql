set pagesize 60 linesize 130 verify off
REM The quotes around parameters, by the release: see quote.sql.
@@sql8/quote.sql
column object_name format a30 heading 'Object'
column object_type format a18 heading 'Type'
select object_name, object_type, status, created, last_ddl_time
  from dba_objects
 where owner = &lq.&1.&rq
   and (object_type like &lq.&2.&rq || '%' or &lq.&2.&rq = 'ALL')
 order by object_type, object_name;
