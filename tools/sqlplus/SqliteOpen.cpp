// Opening an SQLite database for a session (the login against the accounts
// table), accounts, and building a database for the demo.
#include "tools/sqlplus/SqliteEngine.h"
#include "tools/sqlplus/SqliteInternal.h"

#include "base/Paths.h"
#include "tools/sqlplus/Sha256.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <pwd.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace pellix::sqlplus {

using sqlite::Stmt;
using sqlite::upper;

namespace {

// Iteration count written with every new account; on login it is also the count for the
// placeholder hash of an unknown user, while a found row supplies its own count.
constexpr unsigned kIterations = 10000;

// Name of the effective user from the password database, or "UNKNOWN" when there is no entry;
// openSqlite upper-cases it and prefixes OPS$ for an external login.
std::string osUser()
{
    if (const passwd* pw = ::getpwuid(::geteuid()))
        return pw->pw_name;
    return "UNKNOWN";
}

// Sixteen bytes from /dev/urandom, hex-encoded to 32 characters; if that read comes up short,
// every byte is instead taken from rand seeded with the time and the process id.
std::string randomSalt()
{
    unsigned char b[16] = {};
    std::ifstream f("/dev/urandom", std::ios::binary);
    f.read(reinterpret_cast<char*>(b), sizeof b);
    if (!f) {
        std::srand(static_cast<unsigned>(std::time(nullptr)) ^ static_cast<unsigned>(::getpid()));
        for (auto& x : b)
            x = static_cast<unsigned char>(std::rand());
    }
    return toHex(b, sizeof b);
}

// PBKDF2-SHA-256 rendered as hex text, so the result compares directly with the text stored in the
// hash column.
std::string hashPassword(const std::string& password, const std::string& salt, unsigned iterations)
{
    Digest d = pbkdf2Sha256(password, salt, iterations);
    return toHex(d.data(), d.size());
}

} // namespace

// Yields either an engine or a failure: Unreachable when the path is not a regular file or SQLite
// cannot open or read it, BadLogin when the credentials do not fit the accounts table. On success
// the engine takes over the connection.
ConnectOutcome openSqlite(const std::string& pathIn, const Credentials& cred)
{
    ConnectOutcome out;
    const std::string path = nativePath(pathIn);
    struct stat sb {};
    // Checked before opening, so a missing path, a directory or a device is turned away without
    // SQLite touching it.
    if (::stat(path.c_str(), &sb) != 0 || !S_ISREG(sb.st_mode)) {
        out.failure = ConnectFailure::Unreachable;
        return out;
    }
    sqlite3* db = nullptr;
    // READWRITE without CREATE: a mistyped path never makes a new database.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // sqlite3_open_v2 can hand back a handle even when it fails, so it is closed here as well.
        sqlite3_close_v2(db);
        out.failure = ConnectFailure::Unreachable;
        return out;
    }
    // Every later failure has to close db itself, since nothing owns the connection until
    // makeSqliteEngine takes it.
    auto fail = [&](ConnectFailure f) {
        sqlite3_close_v2(db);
        out.failure = f;
        return std::move(out);
    };
    // SQLite reads the file lazily; reading the schema here is what reveals a file that is not a
    // database.
    if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail(ConnectFailure::Unreachable);

    // A missing pellix_accounts table makes the prepare fail and leaves hasAccounts false, the
    // same as an empty table.
    bool hasAccounts = false;
    {
        Stmt st;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM pellix_accounts", -1, &st.s, nullptr) == SQLITE_OK &&
            sqlite3_step(st.s) == SQLITE_ROW)
            hasAccounts = sqlite3_column_int64(st.s, 0) > 0;
    }
    std::string sessionUser;
    // An external login is named OPS$ plus the upper-cased OS user. A database without accounts
    // lets any such user in; otherwise a row must exist whose hash is zero bytes long, which is
    // what createAccount stores for an empty password.
    if (cred.external) {
        sessionUser = "OPS$" + upper(osUser());
        if (hasAccounts) {
            // The Oracle convention: an OPS$ account without a password.
            Stmt st;
            bool ok = sqlite3_prepare_v2(db, "SELECT hash FROM pellix_accounts WHERE username = ?", -1, &st.s,
                                         nullptr) == SQLITE_OK;
            ok = ok && sqlite3_bind_text(st.s, 1, sessionUser.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
                 sqlite3_step(st.s) == SQLITE_ROW && sqlite3_column_bytes(st.s, 0) == 0;
            if (!ok)
                return fail(ConnectFailure::BadLogin);
        }
    } else {
        // A password login needs at least one account row.
        if (!hasAccounts)
            return fail(ConnectFailure::BadLogin);
        std::string user = cred.user;
        // A quoted name keeps its case, so "scott" in quotes stays scott, while an unquoted scott
        // becomes SCOTT.
        if (user.size() >= 2 && user.front() == '"' && user.back() == '"')
            user = user.substr(1, user.size() - 2);
        else
            user = upper(user);
        // Placeholder salt and stored hash, so the hashing below still runs for a missing user;
        // found stays false, so they can never let anyone in.
        std::string salt = "0000000000000000", hash, storedHash(64, '0');
        unsigned iterations = kIterations;
        bool found = false;
        {
            Stmt st;
            if (sqlite3_prepare_v2(db, "SELECT salt, hash, iterations FROM pellix_accounts WHERE username = ?", -1,
                                   &st.s, nullptr) == SQLITE_OK &&
                sqlite3_bind_text(st.s, 1, user.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
                sqlite3_step(st.s) == SQLITE_ROW) {
                found = true;
                salt = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0));
                storedHash = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 1));
                // The stored count is held to between 1 and 10,000,000, so a zero, negative or
                // huge value cannot reach the hashing.
                iterations =
                    static_cast<unsigned>(std::clamp<sqlite3_int64>(sqlite3_column_int64(st.s, 2), 1, 10000000));
            }
        }
        // The hash is computed for unknown users as well, so the time taken
        // does not tell which user names exist.
        hash = hashPassword(cred.password, salt, iterations);
        const bool match = constantTimeEqual(hash, storedHash);
        // Rejected unless the row was found, the hashes match and the stored hash is non-empty; an
        // empty stored hash marks an account meant only for external login.
        if (!found || !match || storedHash.empty())
            return fail(ConnectFailure::BadLogin);
        sessionUser = user;
    }
    out.engine = sqlite::makeSqliteEngine(db, sessionUser);
    return out;
}

// Creates the table when it is missing, then inserts the upper-cased name with a fresh salt,
// replacing any earlier row of that name. On failure it returns false with SQLite's message in
// error.
bool createAccount(sqlite3* db, const std::string& user, const std::string& password, std::string& error)
{
    if (sqlite3_exec(db,
                     "CREATE TABLE IF NOT EXISTS pellix_accounts (username TEXT PRIMARY KEY, salt TEXT NOT NULL, "
                     "hash TEXT NOT NULL, iterations INTEGER NOT NULL)",
                     nullptr, nullptr, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db);
        return false;
    }
    const std::string salt = randomSalt();
    // An empty password stores an empty hash, which only the OPS$ external login accepts.
    const std::string hash = password.empty() ? std::string() : hashPassword(password, salt, kIterations);
    Stmt st;
    if (sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO pellix_accounts VALUES (?, ?, ?, ?)", -1, &st.s, nullptr) !=
        SQLITE_OK) {
        error = sqlite3_errmsg(db);
        return false;
    }
    const std::string u = upper(user);
    sqlite3_bind_text(st.s, 1, u.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st.s, 2, salt.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st.s, 3, hash.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(st.s, 4, kIterations);
    if (sqlite3_step(st.s) != SQLITE_DONE) {
        error = sqlite3_errmsg(db);
        return false;
    }
    return true;
}

// Builds into path.tmp and renames it over path only after every script and every account has
// succeeded, so a failed build leaves an existing database untouched. Each script file goes to
// sqlite3_exec whole, and the first failure ends the build.
bool buildDatabase(const std::string& path, const std::vector<std::string>& sqlFiles,
                   const std::vector<std::pair<std::string, std::string>>& accounts, std::string& error)
{
    const std::string tmp = path + ".tmp";
    // Clears any leftover from an earlier build, so CREATE starts from an empty file.
    std::remove(tmp.c_str());
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(tmp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        error = "cannot create " + tmp;
        sqlite3_close_v2(db);
        return false;
    }
    bool ok = true;
    for (const std::string& f : sqlFiles) {
        std::ifstream in(f, std::ios::binary);
        if (!in) {
            error = "cannot read " + f;
            ok = false;
            break;
        }
        std::ostringstream ss;
        ss << in.rdbuf();
        char* msg = nullptr;
        if (sqlite3_exec(db, ss.str().c_str(), nullptr, nullptr, &msg) != SQLITE_OK) {
            error = f + ": " + (msg ? msg : "error");
            sqlite3_free(msg);
            ok = false;
            break;
        }
    }
    // Once ok is false no further accounts are created, so error keeps the first failure's
    // message.
    for (const auto& [user, password] : accounts)
        if (ok && !createAccount(db, user, password, error))
            ok = false;
    sqlite3_close_v2(db);
    // A failed rename leaves ok true, which is the only case that writes the replace message; in
    // either failure case the temporary file is removed.
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        if (ok)
            error = "cannot replace " + path;
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

} // namespace pellix::sqlplus
