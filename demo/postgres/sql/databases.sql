REM Size of every database the current user may connect to.
SET LINESIZE 160 PAGESIZE 50
COLUMN database FORMAT A30
COLUMN owner FORMAT A30
COLUMN encoding FORMAT A10
SELECT d.datname AS database,
       pg_get_userbyid(d.datdba) AS owner,
       pg_encoding_to_char(d.encoding) AS encoding,
       round(pg_database_size(d.oid) / 1048576.0, 1) AS size_mb,
       d.datconnlimit AS conn_limit
  FROM pg_database d
 WHERE d.datallowconn
   AND has_database_privilege(d.oid, 'CONNECT')
 ORDER BY pg_database_size(d.oid) DESC;
