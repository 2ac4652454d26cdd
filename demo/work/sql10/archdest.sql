REM Archiving state, archive destinations in use with their last error, and
REM the fast recovery area. Oracle 10g and later (v$recovery_file_dest).
set pagesize 60 linesize 200
column log_mode format a12 heading 'Log mode'
column archiver format a8 heading 'Archiver'
select d.log_mode, i.archiver from v$database d, v$instance i;
prompt
prompt Archive destinations in use
column dest_name format a20 heading 'Destination'
column status format a9 heading 'Status'
column target format a7 heading 'Target'
column destination format a40 heading 'Where'
column error format a70 heading 'Last error' word_wrapped
select dest_id, dest_name, status, target, destination, error
  from v$archive_dest
 where status <> 'INACTIVE'
 order by dest_id;
prompt
prompt Fast recovery area (RECLAIMABLE space is freed when needed)
column name format a40 heading 'Location'
column limit_mb format 9,999,999,990 heading 'Limit MB'
column used_mb format 9,999,999,990 heading 'Used MB'
column reclaimable_mb format 9,999,999,990 heading 'Reclaimable|MB'
column pct_full format 990.0 heading '% full'
select name, space_limit / 1048576 limit_mb, space_used / 1048576 used_mb, space_reclaimable / 1048576 reclaimable_mb,
       (space_used - space_reclaimable) * 100 / decode(space_limit, 0, null, space_limit) pct_full, number_of_files
  from v$recovery_file_dest;
