#include "tools/sqlplus/Describe.h"

#include "tools/sqlplus/Script.h"

#include <cstdio>

namespace pellix::sqlplus {

namespace {

std::string squeezeBlanks(const std::string& s)
{
    std::string r;
    for (char c : s)
        if (c != ' ' && c != '\t')
            r += c;
    return r;
}

// "(20)" or "(7,2)" after a type word, or empty.
std::string arguments(const std::string& u, std::size_t from)
{
    const std::size_t open = u.find('(', from);
    const std::size_t close = u.find(')', open == std::string::npos ? from : open);
    if (open == std::string::npos || close == std::string::npos)
        return {};
    return squeezeBlanks(u.substr(open, close - open + 1));
}

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Oracle writes a scale of 0 as no scale: NUMBER(2,0) is NUMBER(2).
std::string number(std::string args)
{
    if (args.size() > 3 && args.compare(args.size() - 3, 3, ",0)") == 0)
        args.replace(args.size() - 3, 3, ")");
    return "NUMBER" + args;
}

} // namespace

std::string oracleTypeFromSqlite(const std::string& declared)
{
    const std::string u = toUpper(trimBlanks(declared));
    if (u.empty())
        return {}; // an expression in a view: SQLite keeps no type for it
    if (startsWith(u, "NUMBER("))
        return number(arguments(u, 0));
    if (startsWith(u, "VARCHAR2") || startsWith(u, "NUMBER") || startsWith(u, "DATE") || startsWith(u, "CHAR") ||
        startsWith(u, "TIMESTAMP") || startsWith(u, "CLOB") || startsWith(u, "BLOB") || startsWith(u, "RAW") ||
        startsWith(u, "NVARCHAR2") || startsWith(u, "LONG") || startsWith(u, "FLOAT"))
        return squeezeBlanks(u);
    if (startsWith(u, "VARCHAR") || startsWith(u, "CHARACTER VARYING") || startsWith(u, "NVARCHAR"))
        return "VARCHAR2" + arguments(u, 0);
    if (startsWith(u, "INT") || startsWith(u, "BIGINT") || startsWith(u, "SMALLINT"))
        return "NUMBER(38)";
    if (startsWith(u, "DECIMAL") || startsWith(u, "NUMERIC"))
        return number(arguments(u, 0));
    if (startsWith(u, "REAL") || startsWith(u, "DOUBLE"))
        return "BINARY_DOUBLE";
    if (startsWith(u, "TEXT"))
        return "CLOB";
    return squeezeBlanks(u);
}

std::string oracleTypeFromPostgres(const std::string& f)
{
    const std::string u = toUpper(trimBlanks(f));
    if (startsWith(u, "CHARACTER VARYING"))
        return u.find('(') == std::string::npos ? "VARCHAR2(4000)" : "VARCHAR2" + arguments(u, 0);
    if (startsWith(u, "CHARACTER"))
        return "CHAR" + (u.find('(') == std::string::npos ? std::string("(1)") : arguments(u, 0));
    if (startsWith(u, "NUMERIC"))
        return number(arguments(u, 0));
    if (u == "SMALLINT")
        return "NUMBER(5)";
    if (u == "INTEGER")
        return "NUMBER(10)";
    if (u == "BIGINT")
        return "NUMBER(19)";
    if (u == "REAL")
        return "BINARY_FLOAT";
    if (u == "DOUBLE PRECISION")
        return "BINARY_DOUBLE";
    if (u == "TEXT")
        return "CLOB";
    if (u == "BYTEA")
        return "BLOB";
    if (startsWith(u, "TIMESTAMP"))
        return "TIMESTAMP" + (u.find('(') == std::string::npos ? std::string("(6)") : arguments(u, 0)) +
               (u.find("WITH TIME ZONE") != std::string::npos ? " WITH TIME ZONE" : "");
    if (u == "DATE")
        return "DATE";
    return u;
}

ObjectName parseObjectName(const std::string& text)
{
    // Splits at the first dot outside double quotes.
    std::vector<std::pair<std::string, bool>> parts(1);
    bool inQuote = false;
    for (char c : trimBlanks(text)) {
        if (c == '"') {
            inQuote = !inQuote;
            parts.back().second = true;
        } else if (c == '.' && !inQuote && parts.size() == 1) {
            parts.emplace_back();
        } else {
            parts.back().first += c;
        }
    }
    auto fold = [](const std::pair<std::string, bool>& p) { return p.second ? p.first : toUpper(p.first); };
    ObjectName n;
    if (parts.size() == 2) {
        n.owner = fold(parts[0]);
        n.name = fold(parts[1]);
        n.quoted = parts[1].second;
    } else {
        n.name = fold(parts[0]);
        n.quoted = parts[0].second;
    }
    return n;
}

std::vector<std::string> describeLines(const std::vector<DescribedColumn>& columns)
{
    // The widths SQL*Plus uses at the default LINESIZE of 80 (pinned: the
    // guide's example; later releases narrow the Type column).
    std::vector<std::string> out;
    char buf[256];
    out.emplace_back(" Name                                      Null?    Type");
    out.push_back(" " + std::string(41, '-') + " " + std::string(8, '-') + " " + std::string(28, '-'));
    for (const DescribedColumn& c : columns) {
        std::snprintf(buf, sizeof buf, " %-41s %-8s ", c.name.c_str(), c.notNull ? "NOT NULL" : "");
        std::string line = buf + c.type;
        if (c.name.size() > 41) {
            // A long name takes its own line, as SQL*Plus wraps it.
            line = " " + c.name;
            out.push_back(line);
            std::snprintf(buf, sizeof buf, " %-41s %-8s ", "", c.notNull ? "NOT NULL" : "");
            line = buf + c.type;
        }
        std::size_t e = line.find_last_not_of(' ');
        line.resize(e == std::string::npos ? 0 : e + 1);
        out.push_back(line);
    }
    return out;
}

} // namespace pellix::sqlplus
