// What the SQLite engine's files share: small text helpers, the Oracle
// functions registered on each connection, and the engine's constructor.
// Not for use outside the SQLite engine.
#pragma once

#include "tools/sqlplus/DateFormat.h"
#include "tools/sqlplus/Engine.h"

#include <cctype>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace pellix::sqlplus::sqlite {

inline std::string upper(std::string_view s)
{
    std::string r(s);
    for (char& c : r)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return r;
}

inline bool isIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
inline bool isIdentChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#';
}

// A prepared statement, finalized when it goes out of scope.
struct Stmt {
    sqlite3_stmt* s = nullptr;
    ~Stmt();
};

// What the Oracle functions need of their session.
struct FunctionContext {
    std::string user;
    std::string dateFormat = kDefaultDateFormat;
};

// NVL, DECODE, SYSDATE, USER, TO_CHAR ... on one connection.
void registerFunctions(sqlite3* db, FunctionContext* fc);

// A session on an opened, logged-in database; it owns `db`.
std::unique_ptr<Engine> makeSqliteEngine(sqlite3* db, std::string user);

} // namespace pellix::sqlplus::sqlite
