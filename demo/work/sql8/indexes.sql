REM Unusable indexes, index partitions and index subpartitions, each with
REM the statement that rebuilds it. A partitioned index itself has the
REM status N/A; its partitions carry the real status. Oracle 8i and later.
set pagesize 60 linesize 220
column owner format a30 heading 'Owner'
column index_name format a30 heading 'Index'
column part format a30 heading 'Partition'
column level_ format a12 heading 'Level'
column rebuild format a100 heading 'Rebuild with'
select owner, index_name, part, level_, rebuild
  from (select owner, index_name, null part, 'INDEX' level_,
               'alter index "' || owner || '"."' || index_name || '" rebuild;' rebuild
          from dba_indexes
         where status = 'UNUSABLE'
        union all
        select index_owner, index_name, partition_name, 'PARTITION',
               'alter index "' || index_owner || '"."' || index_name || '" rebuild partition "'
               || partition_name || '";'
          from dba_ind_partitions
         where status = 'UNUSABLE'
        union all
        select index_owner, index_name, subpartition_name, 'SUBPARTITION',
               'alter index "' || index_owner || '"."' || index_name || '" rebuild subpartition "'
               || subpartition_name || '";'
          from dba_ind_subpartitions
         where status = 'UNUSABLE')
 order by 1, 2, 3;
