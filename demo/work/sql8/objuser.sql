set pagesize 60 linesize 100 verify off
column object_name format a24 heading 'Object'
column object_type format a14 heading 'Type'
select object_name, object_type, status, created, last_ddl_time
  from dba_objects
 where owner = '&1'
   and object_type like '&2%'
 order by object_type, object_name;
