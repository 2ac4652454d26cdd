REM The 50 largest segments, with the partition each belongs to.
REM Oracle 8.1.6 and later (analytic functions).
set pagesize 60 linesize 150
column owner format a30 heading 'Owner'
column segment_name format a30 heading 'Segment'
column partition_name format a30 heading 'Partition'
column segment_type format a18 heading 'Type'
column mb format 9,999,999,990.0 heading 'MB'
column extents format 9,999,990 heading 'Extents'
select owner, segment_name, partition_name, segment_type, mb, extents
  from (select owner, segment_name, partition_name, segment_type, bytes/1048576 mb, extents,
               row_number() over (order by bytes desc) pos
          from dba_segments)
 where pos <= 50
 order by pos;
