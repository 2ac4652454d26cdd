REM Free space of every tablespace, temporary ones included, against the
REM size its files may reach by autoextend. A tablespace without a single
REM free extent (full) still shows. Oracle 8i and later.
set pagesize 60 linesize 130
column tablespace_name format a30 heading 'Tablespace'
column kind format a9 heading 'Contents'
column size_mb format 9,999,999,990 heading 'Size MB'
column max_mb format 9,999,999,990 heading 'Max MB'
column used_mb format 9,999,999,990 heading 'Used MB'
column free_mb format 9,999,999,990 heading 'Free of|max MB'
column pct_used format 990.0 heading '% used|of max'
select tablespace_name, kind, bytes/1048576 size_mb, maxbytes/1048576 max_mb, used/1048576 used_mb,
       (maxbytes - used)/1048576 free_mb, used*100/maxbytes pct_used
  from (select d.tablespace_name,
               (select c.contents from dba_tablespaces c where c.tablespace_name = d.tablespace_name) kind, d.bytes, d.maxbytes,
               d.bytes - nvl((select sum(f.bytes) from dba_free_space f
                               where f.tablespace_name = d.tablespace_name), 0) used
          from (select tablespace_name, sum(bytes) bytes,
                       sum(decode(autoextensible, 'YES', greatest(maxbytes, bytes), bytes)) maxbytes
                  from dba_data_files
                 group by tablespace_name) d
        union all
        select t.tablespace_name, 'TEMPORARY' kind, t.bytes, t.maxbytes,
               nvl((select sum(s.used_blocks) from v$sort_segment s
                     where s.tablespace_name = t.tablespace_name), 0)
               * (select to_number(value) from v$parameter where name = 'db_block_size') used
          from (select tablespace_name, sum(bytes) bytes,
                       sum(decode(autoextensible, 'YES', greatest(maxbytes, bytes), bytes)) maxbytes
                  from dba_temp_files
                 group by tablespace_name) t)
 order by 7 desc, 1;
