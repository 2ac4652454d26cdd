REM The last 50 errors and warnings of the alert log of this database in
REM the last 7 days.
REM Oracle 12c and later (v$diag_alert_ext).
set pagesize 80 linesize 160
column logged format a16 heading 'Logged'
column message_text format a120 heading 'Message' word_wrapped
select to_char(originating_timestamp, 'YYYY-MM-DD HH24:MI') logged, message_text
  from (select originating_timestamp, message_text,
               row_number() over (order by originating_timestamp desc) pos
          from v$diag_alert_ext
         where component_id = 'rdbms'
           and originating_timestamp > sysdate - 7
           and (message_level = 1
                or message_text like '%ORA-%'
                or message_text like '%TNS-%'
                or message_text like '%Checkpoint not complete%'))
 where pos <= 50
 order by 1;
