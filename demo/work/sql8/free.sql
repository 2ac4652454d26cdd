set pagesize 60 linesize 100
column tablespace_name format a15 heading 'Tablespace'
column total_mb format 999,990.0 heading 'Total MB'
column free_mb format 999,990.0 heading 'Free MB'
column pct_free format 990.0 heading '% free'
select d.tablespace_name,
       sum(d.bytes)/1048576 total_mb,
       nvl(f.free, 0)/1048576 free_mb,
       nvl(f.free, 0)*100/sum(d.bytes) pct_free
  from dba_data_files d,
       (select tablespace_name, sum(bytes) free from dba_free_space group by tablespace_name) f
 where d.tablespace_name = f.tablespace_name
 group by d.tablespace_name, f.free
 order by 4;
