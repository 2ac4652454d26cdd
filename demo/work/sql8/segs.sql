set pagesize 60 linesize 100
column owner format a10
column segment_name format a28 heading 'Segment'
column segment_type format a15 heading 'Type'
column mb format 99,990.0 heading 'MB'
select owner, segment_name, segment_type, bytes/1048576 mb, extents
  from dba_segments
 order by bytes desc;
