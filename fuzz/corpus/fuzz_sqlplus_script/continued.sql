column a -
format a5
set define ^
select ^1 q from dual;
select 'a
b' c
from t
;
whenever sqlerror exit 3
select error x;
