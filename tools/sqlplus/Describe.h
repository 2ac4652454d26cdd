// DESCRIBE, engine independent: the column list an engine reports and the
// `Name Null? Type` layout SQL*Plus prints, with each engine's type names
// turned into Oracle's.
#pragma once

#include "tools/sqlplus/Engine.h"

#include <string>
#include <vector>

namespace pellix::sqlplus {

// Oracle's name for a type an SQLite table declares ("varchar(20)" ->
// "VARCHAR2(20)", "integer" -> "NUMBER(38)"); demo tables already declare
// Oracle names, which stay as they are.
std::string oracleTypeFromSqlite(const std::string& declared);
// Oracle's name for PostgreSQL's format_type() text ("character varying(14)"
// -> "VARCHAR2(14)", "numeric(7,2)" -> "NUMBER(7,2)").
std::string oracleTypeFromPostgres(const std::string& formatted);

// The object a DESCRIBE names: an optional owner and the name, each folded
// to upper case unless written in double quotes.
struct ObjectName {
    std::string owner; // empty when none was written
    std::string name;
    bool quoted = false;
};
ObjectName parseObjectName(const std::string& text);

// The lines SQL*Plus prints for a table's or view's columns.
std::vector<std::string> describeLines(const std::vector<DescribedColumn>& columns);

} // namespace pellix::sqlplus
