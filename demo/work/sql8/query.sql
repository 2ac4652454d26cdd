set pagesize 60 linesize 120 verify off
&1;
