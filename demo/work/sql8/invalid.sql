REM Invalid objects with the statement that recompiles each, then the
REM compilation errors recorded for them. Oracle 8i and later.
set pagesize 60 linesize 170
column owner format a30 heading 'Owner'
column object_name format a30 heading 'Object'
column object_type format a18 heading 'Type'
column compile format a80 heading 'Compile with'
select owner, object_name, object_type,
       decode(owner || object_type, 'PUBLICSYNONYM', 'alter public synonym "' || object_name || '" compile;',
       decode(object_type,
              'PACKAGE BODY', 'alter package "' || owner || '"."' || object_name || '" compile body;',
              'TYPE BODY', 'alter type "' || owner || '"."' || object_name || '" compile body;',
              'JAVA CLASS', 'alter java class "' || owner || '"."' || object_name || '" resolve;',
              'alter ' || lower(object_type) || ' "' || owner || '"."' || object_name || '" compile;')) compile
  from dba_objects
 where status = 'INVALID'
 order by owner, object_name, object_type;
prompt
prompt Errors of the invalid objects
column name format a30 heading 'Object'
column type format a12 heading 'Type'
column line format 99990 heading 'Line'
column text format a60 heading 'Error' word_wrapped
select e.owner, e.name, e.type, e.line, e.text
  from dba_errors e
 where exists (select 1 from dba_objects o
                where o.owner = e.owner and o.object_name = e.name and o.object_type = e.type
                  and o.status = 'INVALID')
 order by e.owner, e.name, e.type, e.sequence;
