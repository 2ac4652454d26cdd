-- A few rows of Oracle's HR sample schema: enough for the SQL*Plus User's
-- Guide report examples (salaries above 12000, two departments with
-- several employees). Inserted in employee_id order, which is the order the
-- guide's unsorted examples show within a department.
CREATE TABLE departments (department_id NUMBER(4) PRIMARY KEY, department_name VARCHAR2(30) NOT NULL);
INSERT INTO departments VALUES (20, 'Marketing');
INSERT INTO departments VALUES (80, 'Sales');
INSERT INTO departments VALUES (90, 'Executive');
INSERT INTO departments VALUES (110, 'Accounting');
CREATE TABLE employees (employee_id NUMBER(6) PRIMARY KEY, last_name VARCHAR2(25) NOT NULL,
  job_id VARCHAR2(10) NOT NULL, salary NUMBER(8,2), department_id NUMBER(4));
INSERT INTO employees VALUES (100, 'King', 'AD_PRES', 24000, 90);
INSERT INTO employees VALUES (101, 'Kochhar', 'AD_VP', 17000, 90);
INSERT INTO employees VALUES (102, 'De Haan', 'AD_VP', 17000, 90);
INSERT INTO employees VALUES (145, 'Russell', 'SA_MAN', 14000, 80);
INSERT INTO employees VALUES (146, 'Partners', 'SA_MAN', 13500, 80);
INSERT INTO employees VALUES (201, 'Hartstein', 'MK_MAN', 13000, 20);
INSERT INTO employees VALUES (205, 'Higgins', 'AC_MGR', 12000, 110);
INSERT INTO employees VALUES (206, 'Gietz', 'AC_ACCOUNT', 8300, 110);
CREATE VIEW emp_details_view AS
  SELECT e.employee_id, e.job_id, e.department_id, e.last_name, e.salary, d.department_name
    FROM employees e JOIN departments d ON d.department_id = e.department_id;
