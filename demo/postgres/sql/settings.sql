REM Server settings whose name holds the given text, with where each value
REM comes from and whether a change waits for a restart.
SET LINESIZE 180 PAGESIZE 60
SET VERIFY OFF
COLUMN name FORMAT A40
COLUMN setting FORMAT A30
COLUMN unit FORMAT A5
COLUMN source FORMAT A20
COLUMN context FORMAT A17
COLUMN pending_restart FORMAT A15
SELECT s.name,
       s.setting,
       s.unit,
       s.source,
       s.context,
       s.pending_restart
  FROM pg_settings s
 WHERE strpos(lower(s.name), lower($arg$&1.$arg$)) > 0
 ORDER BY s.name;
