set pagesize 60 linesize 90
column name format a16 heading 'Customer'
column total format 99,990.00
select o.ordid, o.orderdate, c.name, o.total, o.status
  from ord o, customer c
 where o.custid = c.custid
   and o.status in ('OPEN', 'INVOICED')
 order by o.orderdate;
