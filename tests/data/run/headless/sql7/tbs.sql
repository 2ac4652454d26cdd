select tablespace_name from sys.ts$;
