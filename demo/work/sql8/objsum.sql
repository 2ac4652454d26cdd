set pagesize 60 linesize 80
column owner format a30
column object_type format a18 heading 'Type'
column objects format 999,999,990
select owner, object_type, count(*) objects
  from dba_objects
 group by owner, object_type
 order by owner, object_type;
