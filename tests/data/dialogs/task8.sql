select *
from dual;
