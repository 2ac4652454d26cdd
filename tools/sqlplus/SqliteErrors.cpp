// Oracle's reading of SQLite's errors.
#include "tools/sqlplus/SqliteEngine.h"
#include "tools/sqlplus/SqliteInternal.h"

#include <sqlite3.h>

#include <string>
#include <string_view>

namespace pellix::sqlplus {

using sqlite::upper;

namespace {

// Returns the text after `prefix` only when `msg` starts with it; otherwise the whole message
// comes back unchanged. This is why a PRIMARY KEY failure keeps its full wording when stripped
// with the UNIQUE prefix.
std::string stripPrefix(std::string_view msg, std::string_view prefix)
{
    return std::string(msg.substr(msg.rfind(prefix, 0) == 0 ? prefix.size() : 0));
}

// Splits on every dot and upper-cases and quotes each part, so "e.sal" becomes "E"."SAL" and "sal"
// becomes "SAL". Empty input yields a pair of quotes around nothing.
std::string quotedName(const std::string& dotted)
{
    // t.col -> "T"."COL"
    std::string out, cur;
    // The separator is added only once a part is already in `out`, so no leading dot appears.
    auto flush = [&] {
        if (!out.empty())
            out += '.';
        out += '"' + upper(cur) + '"';
        cur.clear();
    };
    for (char c : dotted) {
        if (c == '.')
            flush();
        else
            cur += c;
    }
    flush();
    return out;
}

} // namespace

// Tests the message text first, in a fixed order where the first match wins. Only when no wording
// matches does it fall back to the primary result code. `position` is passed through unchanged
// into every result.
EngineError mapSqliteError(int code, const std::string& message, long position)
{
    auto e = [&](const char* c, std::string m) { return EngineError{c, std::move(m), position}; };
    const std::string& msg = message;
    auto has = [&](std::string_view s) { return msg.find(s) != std::string::npos; };
    auto starts = [&](std::string_view s) { return msg.rfind(s, 0) == 0; };
    // Functions registered in SqliteFunctions.cpp raise errors as "ORA-nnnnn: text". The first
    // nine characters become the code, and the text after the colon, minus leading spaces, becomes
    // the message. For example, "ORA-01722: invalid number" gives code ORA-01722 and message
    // "invalid number".
    if (starts("ORA-") && msg.size() > 10 && msg[9] == ':') // raised by our own functions
        return EngineError{msg.substr(0, 9), msg.substr(msg.find_first_not_of(' ', 10)), position};
    if (starts("no such table") || starts("no such view"))
        return e("ORA-00942", "table or view does not exist");
    if (starts("no such column: "))
        return e("ORA-00904", quotedName(stripPrefix(msg, "no such column: ")) + ": invalid identifier");
    if (starts("no such function: "))
        return e("ORA-00904", quotedName(stripPrefix(msg, "no such function: ")) + ": invalid identifier");
    if (starts("no such index"))
        return e("ORA-01418", "specified index does not exist");
    // Any message containing "already exists" lands here before the constraint checks below are
    // tried.
    if (has("already exists"))
        return e("ORA-00955", "name is already used by an existing object");
    if (starts("UNIQUE constraint failed: ") || starts("PRIMARY KEY constraint failed"))
        return e("ORA-00001",
                 "unique constraint (" + upper(stripPrefix(msg, "UNIQUE constraint failed: ")) + ") violated");
    if (starts("NOT NULL constraint failed: "))
        return e("ORA-01400",
                 "cannot insert NULL into (" + quotedName(stripPrefix(msg, "NOT NULL constraint failed: ")) + ")");
    if (starts("FOREIGN KEY constraint failed"))
        return e("ORA-02291", "integrity constraint violated - parent key not found");
    if (starts("CHECK constraint failed"))
        return e("ORA-02290",
                 "check constraint (" + upper(stripPrefix(msg, "CHECK constraint failed: ")) + ") violated");
    if (has("incomplete input"))
        return e("ORA-00921", "unexpected end of SQL command");
    if (has("unrecognized token"))
        return e("ORA-00911", "invalid character");
    // A syntax error at offset zero, or with no known offset, is reported as an invalid statement.
    // Anything further in is reported as a badly ended command.
    if (has("syntax error"))
        return position <= 0 ? e("ORA-00900", "invalid SQL statement")
                             : e("ORA-00933", "SQL command not properly ended");
    if (starts("wrong number of arguments"))
        return e("ORA-00909", "invalid number of arguments");
    if (starts("ambiguous column name"))
        return e("ORA-00918", "column ambiguously defined");
    if (has("ORDER BY term out of range"))
        return e("ORA-01785", "ORDER BY item must be the number of a SELECT-list expression");
    if (has("do not have the same number of result columns"))
        return e("ORA-01789", "query block has incorrect number of result columns");
    // Both pieces must appear, which matches SQLite's "N values for M columns" wording.
    if (has("values for") && has("columns"))
        return e("ORA-00913", "too many values");
    if (starts("misuse of aggregate"))
        return e("ORA-00934", "group function is not allowed here");
    if (has("datatype mismatch"))
        return e("ORA-00932", "inconsistent datatypes");
    // Masking with 0xff reduces an extended result code to its primary code. For example,
    // SQLITE_IOERR_READ (266) becomes SQLITE_IOERR (10).
    switch (code & 0xff) {
    case SQLITE_READONLY:
        return e("ORA-16000", "database open for read-only access");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return e("ORA-00054", "resource busy and acquire with NOWAIT specified or timeout expired");
    case SQLITE_INTERRUPT:
        return e("ORA-01013", "user requested cancel of current operation");
    case SQLITE_NOMEM:
        return e("ORA-04030", "out of process memory");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return e("ORA-01578", "ORACLE data block corrupted");
    case SQLITE_IOERR:
    case SQLITE_FULL:
        return e("ORA-01114", "IO error writing block to file");
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return e("ORA-01031", "insufficient privileges");
    default:
        // Unrecognised messages are kept verbatim inside the ORA-00600 arguments so nothing is
        // lost.
        return e("ORA-00600", "internal error code, arguments: [sqlite], [" + msg + "]");
    }
}

} // namespace pellix::sqlplus
