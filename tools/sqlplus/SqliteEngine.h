// The SQLite engine: an embedded database file named by a tnsnames.ora
// descriptor (PROTOCOL = SQLITE)(FILE = path), with enough Oracle dialect
// (DUAL, NVL, DECODE, SYSDATE, USER, TO_CHAR ...) for simple DBA scripts.
#pragma once

#include "tools/sqlplus/Engine.h"

#include <string>
#include <vector>

struct sqlite3;

namespace pellix::sqlplus {

// Opens an existing database file (never creates one) and checks the login.
ConnectOutcome openSqlite(const std::string& path, const Credentials& credentials);

// Accounts live in the database itself, as salted PBKDF2 hashes.
inline constexpr const char* kAccountsTable = "pellix_accounts";
bool createAccount(sqlite3* db, const std::string& user, const std::string& password, std::string& error);

// Builds a database file from SQL scripts (plain SQLite SQL) and accounts,
// for the demo. The file is replaced. Returns false with a message on error.
bool buildDatabase(const std::string& path, const std::vector<std::string>& sqlFiles,
                   const std::vector<std::pair<std::string, std::string>>& accounts, std::string& error);

// Oracle's reading of an SQLite error message (exposed for tests).
EngineError mapSqliteError(int code, const std::string& message, long position);

// What the rewrite below may also do: drop a schema owner before a dot
// (one SQLite file holds every schema, so SCOTT.EMP is EMP), and turn
// `WHERE ROWNUM <= n` (also `< n`, `= 1`) of the outermost query into a row
// limit the engine applies while fetching.
struct OracleRewrite {
    const std::vector<std::string>* owners = nullptr; // upper-case names
    long long rowLimit = -1;                          // out: -1 when none
};

// Rewrites the Oracle words SQLite lacks (SYSDATE, USER, MINUS, ROWNUM)
// outside strings and comments. `origin` maps each output byte to its input
// offset.
std::string rewriteOracleWords(const std::string& sql, std::vector<long>* origin, OracleRewrite* extra = nullptr);

} // namespace pellix::sqlplus
