#include "tools/sqlplus/pg/PgErrors.h"

#include "base/Strings.h"

#include <cctype>

namespace pellix::sqlplus::pg {

namespace {

struct Mapping {
    const char* sqlstate;
    const char* code;
    const char* message;
};

// Exact codes first; a class fallback follows in mapServerError.
constexpr Mapping kExact[] = {
    {"42P01", "ORA-00942", "table or view does not exist"},
    {"42601", "ORA-00900", "invalid SQL statement"},
    {"42501", "ORA-01031", "insufficient privileges"},
    {"23505", "ORA-00001", "unique constraint violated"},
    {"23502", "ORA-01400", "cannot insert NULL"},
    {"23514", "ORA-02290", "check constraint violated"},
    {"23503", "ORA-02291", "integrity constraint violated - parent key not found"},
    {"28P01", "ORA-01017", "invalid username/password; logon denied"},
    {"28000", "ORA-01017", "invalid username/password; logon denied"},
    {"22012", "ORA-01476", "divisor is equal to zero"},
    {"22P02", "ORA-01722", "invalid number"},
    {"22003", "ORA-01426", "numeric overflow"},
    {"22001", "ORA-12899", "value too large for column"},
    {"22007", "ORA-01821", "date format not recognized"},
    {"22008", "ORA-01841", "(full) year must be between -4713 and +9999, and not be 0"},
    {"21000", "ORA-01427", "single-row subquery returns more than one row"},
    {"42702", "ORA-00918", "column ambiguously defined"},
    {"42803", "ORA-00979", "not a GROUP BY expression"},
    {"42804", "ORA-00932", "inconsistent datatypes"},
    {"42P07", "ORA-00955", "name is already used by an existing object"},
    {"42710", "ORA-00955", "name is already used by an existing object"},
    {"42704", "ORA-04043", "object does not exist"},
    {"40P01", "ORA-00060", "deadlock detected while waiting for resource"},
    {"40001", "ORA-08177", "can't serialize access for this transaction"},
    {"55P03", "ORA-00054", "resource busy and acquire with NOWAIT specified or timeout expired"},
    {"57014", "ORA-01013", "user requested cancel of current operation"},
    {"25006", "ORA-16000", "database or pluggable database open for read-only access"},
    {"0A000", "ORA-03001", "unimplemented feature"},
    {"53300", "ORA-00020", "maximum number of processes exceeded"},
    {"57P01", "ORA-01089", "immediate shutdown or close in progress - no operations are permitted"},
};

// The first double-quoted name of a server message ("column \"x\" ...").
std::string quotedName(std::string_view message)
{
    auto open = message.find('"');
    if (open == std::string_view::npos)
        return {};
    auto close = message.find('"', open + 1);
    if (close == std::string_view::npos)
        return {};
    return std::string(message.substr(open + 1, close - open - 1));
}

} // namespace

EngineError mapServerError(std::string_view sqlstate, std::string_view primary)
{
    // Undefined column or function: Oracle names the identifier.
    if (sqlstate == "42703" || sqlstate == "42883") {
        std::string name = quotedName(primary);
        if (sqlstate == "42883") {
            // "function foo(integer) does not exist": the name before '('.
            auto sp = primary.find(' ');
            auto paren = primary.find('(');
            if (sp != std::string_view::npos && paren != std::string_view::npos && paren > sp)
                name = std::string(primary.substr(sp + 1, paren - sp - 1));
        }
        if (!name.empty())
            return {"ORA-00904", "\"" + toUpper(name) + "\": invalid identifier", -1};
        return {"ORA-00904", "invalid identifier", -1};
    }
    // A foreign key seen from the parent side is Oracle's "child record found".
    if (sqlstate == "23503" && primary.rfind("update or delete", 0) == 0)
        return {"ORA-02292", "integrity constraint violated - child record found", -1};
    // User-raised exceptions (RAISE EXCEPTION): Oracle's application range.
    if (sqlstate == "P0001")
        return {"ORA-20000", std::string(primary), -1};

    for (const auto& m : kExact)
        if (sqlstate == m.sqlstate)
            return {m.code, m.message, -1};

    // Other syntax or access-rule violations still read as an invalid statement.
    if (sqlstate.substr(0, 2) == "42")
        return {"ORA-00900", "invalid SQL statement", -1};

    std::string text(primary);
    if (text.empty())
        text = "database error";
    if (!sqlstate.empty())
        text += " (SQLSTATE " + std::string(sqlstate) + ")";
    return {"ORA-20000", text, -1};
}

long bytePositionOf(const std::string& statement, long characterPosition)
{
    if (characterPosition < 1)
        return -1;
    long chars = 0;
    for (std::size_t i = 0; i < statement.size(); ++i) {
        // UTF-8 continuation bytes belong to the character before them.
        if ((static_cast<unsigned char>(statement[i]) & 0xC0) == 0x80)
            continue;
        if (++chars == characterPosition)
            return static_cast<long>(i);
    }
    return -1;
}

} // namespace pellix::sqlplus::pg
