REM Indexes of this database that are invalid (a failed CREATE INDEX
REM CONCURRENTLY leaves one: it costs writes and serves no query), then
REM indexes that duplicate another one of the same table.
SET LINESIZE 220 PAGESIZE 60
COLUMN schema_name FORMAT A30
COLUMN table_name FORMAT A40
COLUMN index_name FORMAT A40
COLUMN duplicate_of FORMAT A40
COLUMN problem FORMAT A10
COLUMN fix FORMAT A90
SELECT n.nspname AS schema_name,
       t.relname AS table_name,
       i.relname AS index_name,
       CASE WHEN NOT x.indisready THEN 'not ready' ELSE 'invalid' END AS problem,
       round(pg_relation_size(i.oid) / 1048576.0, 2) AS size_mb,
       'DROP INDEX CONCURRENTLY ' || quote_ident(n.nspname) || '.' || quote_ident(i.relname)
       || '; or REINDEX INDEX CONCURRENTLY (PostgreSQL 12 on)' AS fix
  FROM pg_index x
  JOIN pg_class i ON i.oid = x.indexrelid
  JOIN pg_class t ON t.oid = x.indrelid
  JOIN pg_namespace n ON n.oid = i.relnamespace
 WHERE NOT x.indisvalid OR NOT x.indisready
 ORDER BY 1, 2, 3;
PROMPT
PROMPT Duplicate indexes: same table, columns, operator classes, expressions and predicate
SELECT n.nspname AS schema_name,
       t.relname AS table_name,
       i2.relname AS index_name,
       i1.relname AS duplicate_of,
       round(pg_relation_size(i2.oid) / 1048576.0, 2) AS size_mb,
       x2.indisunique OR x2.indisprimary AS enforces
  FROM pg_index x1
  JOIN pg_index x2 ON x2.indrelid = x1.indrelid
                  AND x2.indexrelid > x1.indexrelid
                  AND x2.indkey::text = x1.indkey::text
                  AND x2.indclass::text = x1.indclass::text
                  AND x2.indcollation::text = x1.indcollation::text
                  AND coalesce(pg_get_expr(x2.indexprs, x2.indrelid), '') = coalesce(pg_get_expr(x1.indexprs, x1.indrelid), '')
                  AND coalesce(pg_get_expr(x2.indpred, x2.indrelid), '') = coalesce(pg_get_expr(x1.indpred, x1.indrelid), '')
  JOIN pg_class i1 ON i1.oid = x1.indexrelid
  JOIN pg_class i2 ON i2.oid = x2.indexrelid
  JOIN pg_class t ON t.oid = x1.indrelid
  JOIN pg_namespace n ON n.oid = t.relnamespace
 WHERE i1.relam = i2.relam
   AND n.nspname NOT IN ('pg_catalog', 'information_schema')
 ORDER BY 1, 2, 3;
