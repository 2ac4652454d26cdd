REM What holds back the xmin horizon: VACUUM cannot remove rows that one of
REM these may still see. Sessions with an old snapshot or transaction,
REM prepared transactions, replication slots and standbys that send
REM hot_standby_feedback, oldest first.
SET LINESIZE 200 PAGESIZE 60
COLUMN holder FORMAT A20
COLUMN name FORMAT A40
COLUMN user_name FORMAT A20
COLUMN database FORMAT A30
COLUMN state FORMAT A19
COLUMN since FORMAT A12
SELECT h.holder, h.name, h.user_name, h.database, h.state, h.xmin_age,
       date_trunc('second', now() - h.since)::text AS since
  FROM (SELECT 'session' AS holder, a.pid::text AS name, a.usename::text AS user_name, a.datname::text AS database,
               a.state, greatest(age(a.backend_xmin), age(a.backend_xid)) AS xmin_age, a.xact_start AS since
          FROM pg_stat_activity a
         WHERE (a.backend_xmin IS NOT NULL OR a.backend_xid IS NOT NULL)
           AND a.pid <> pg_backend_pid()
        UNION ALL
        SELECT 'prepared xact', p.gid, p.owner::text, p.database::text, NULL, age(p.transaction), p.prepared
          FROM pg_prepared_xacts p
        UNION ALL
        SELECT 'replication slot', r.slot_name::text, NULL, r.database::text,
               CASE WHEN r.active THEN 'active' ELSE 'inactive' END,
               greatest(age(r.xmin), age(r.catalog_xmin)), NULL
          FROM pg_replication_slots r
         WHERE r.xmin IS NOT NULL OR r.catalog_xmin IS NOT NULL
        UNION ALL
        SELECT 'standby feedback', coalesce(nullif(w.application_name, ''), w.pid::text), w.usename::text, NULL,
               w.state, age(w.backend_xmin), w.backend_start
          FROM pg_stat_replication w
         WHERE w.backend_xmin IS NOT NULL) h
 ORDER BY h.xmin_age DESC NULLS LAST, 1, 2;
