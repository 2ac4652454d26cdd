REM Transaction ID and multixact ID age of every database, against the
REM point where autovacuum forces freezing and the hard limit (2^31) where
REM the server stops assigning transaction IDs; then the tables of this
REM database whose oldest unfrozen ID is oldest.
SET LINESIZE 180 PAGESIZE 60
COLUMN database FORMAT A30
COLUMN schema_name FORMAT A30
COLUMN table_name FORMAT A40
COLUMN last_vacuum FORMAT A19
SELECT d.datname AS database,
       age(d.datfrozenxid) AS xid_age,
       round(100.0 * age(d.datfrozenxid) / current_setting('autovacuum_freeze_max_age')::numeric, 1) AS pct_of_freeze_max,
       round(100.0 * age(d.datfrozenxid) / 2147483648, 1) AS pct_to_wraparound,
       mxid_age(d.datminmxid) AS mxid_age,
       round(100.0 * mxid_age(d.datminmxid) / 2147483648, 1) AS mxid_pct_to_wraparound
  FROM pg_database d
 ORDER BY 2 DESC, 1;
PROMPT
PROMPT Tables of this database with the oldest unfrozen transaction IDs
SELECT n.nspname AS schema_name,
       c.relname AS table_name,
       age(c.relfrozenxid) AS xid_age,
       mxid_age(c.relminmxid) AS mxid_age,
       round(pg_total_relation_size(c.oid) / 1048576.0, 1) AS total_mb,
       to_char(greatest(s.last_vacuum, s.last_autovacuum), 'YYYY-MM-DD HH24:MI:SS') AS last_vacuum
  FROM pg_class c
  JOIN pg_namespace n ON n.oid = c.relnamespace
  LEFT JOIN pg_stat_all_tables s ON s.relid = c.oid
 WHERE c.relkind IN ('r', 'm', 't')
 ORDER BY age(c.relfrozenxid) DESC, 1, 2
 LIMIT 20;
