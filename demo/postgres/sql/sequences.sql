REM Sequences of this database by how much of their range is used, against
REM the smaller of the sequence's own limit and the limit of the column it
REM feeds (a bigint sequence behind an integer column stops at 2^31 - 1).
REM LAST_VALUE is empty for a sequence never used or that this role may not
REM read.
SET LINESIZE 200 PAGESIZE 60
COLUMN schema_name FORMAT A30
COLUMN sequence_name FORMAT A40
COLUMN feeds FORMAT A50
COLUMN cycles FORMAT A6
SELECT q.schema_name, q.sequence_name, q.last_value, q.limit_value,
       round(100.0 * q.used / nullif(q.range, 0), 1) AS pct_used,
       q.feeds, q.cycles
  FROM (SELECT s.schemaname AS schema_name,
               s.sequencename AS sequence_name,
               s.last_value,
               CASE WHEN s.increment_by > 0 THEN least(s.max_value, col.type_max) ELSE s.min_value END AS limit_value,
               CASE WHEN s.increment_by > 0 THEN s.last_value::numeric - s.start_value
                    ELSE s.start_value::numeric - s.last_value END AS used,
               CASE WHEN s.increment_by > 0 THEN least(s.max_value, col.type_max)::numeric - s.start_value
                    ELSE s.start_value::numeric - greatest(s.min_value, -col.type_max) END AS range,
               col.feeds,
               CASE WHEN s.cycle THEN 'yes' ELSE 'no' END AS cycles
          FROM pg_sequences s
          LEFT JOIN LATERAL (
            SELECT format('%s.%s (%s)', d.refobjid::regclass, a.attname, format_type(a.atttypid, a.atttypmod)) AS feeds,
                   CASE a.atttypid WHEN 'int2'::regtype THEN 32767 WHEN 'int4'::regtype THEN 2147483647 END AS type_max
              FROM pg_depend d
              JOIN pg_attribute a ON a.attrelid = d.refobjid AND a.attnum = d.refobjsubid
             WHERE d.classid = 'pg_class'::regclass
               AND d.objid = format('%I.%I', s.schemaname, s.sequencename)::regclass
               AND d.refclassid = 'pg_class'::regclass
               AND d.deptype IN ('a', 'i')
             LIMIT 1) col ON true) q
 ORDER BY pct_used DESC NULLS LAST, 1, 2
 LIMIT 50;
