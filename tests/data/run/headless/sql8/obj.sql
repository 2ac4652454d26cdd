select object_name from dba_objects where owner = '&1' and object_type = '&2';
