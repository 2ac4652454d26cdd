select name,
       value
  from v$parameter
 where name like '&1';
