set pagesize 60 linesize 80
column owner format a12
column object_type format a14 heading 'Type'
select owner, object_type, count(*) objects
  from dba_objects
 group by owner, object_type
 order by owner, object_type;
