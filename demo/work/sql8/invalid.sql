set pagesize 60 linesize 90
column owner format a12
column object_name format a24 heading 'Object'
column object_type format a14 heading 'Type'
select owner, object_name, object_type, last_ddl_time
  from dba_objects
 where status = 'INVALID'
 order by owner, object_name;
