REM Space of every tablespace (temporary and undo included) against the size
REM its files may reach by autoextend, as the database computes it for its
REM space alerts. Oracle 10g Release 2 and later.
set pagesize 60 linesize 130
column tablespace_name format a30 heading 'Tablespace'
column contents format a9 heading 'Contents'
column block_size format 99,990 heading 'Block'
column used_mb format 9,999,999,990 heading 'Used MB'
column max_mb format 9,999,999,990 heading 'Max MB'
column free_mb format 9,999,999,990 heading 'Free MB'
column used_percent format 990.0 heading '% used'
select m.tablespace_name, t.contents, t.block_size,
       m.used_space * t.block_size / 1048576 used_mb,
       m.tablespace_size * t.block_size / 1048576 max_mb,
       (m.tablespace_size - m.used_space) * t.block_size / 1048576 free_mb,
       m.used_percent
  from dba_tablespace_usage_metrics m, dba_tablespaces t
 where t.tablespace_name = m.tablespace_name
 order by m.used_percent desc, m.tablespace_name;
