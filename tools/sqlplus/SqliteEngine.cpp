/*
 * Runs Oracle-style statements on a SQLite database behind the Engine interface. execute sorts a
 * statement by its leading words. ALTER SESSION, PL/SQL blocks, COMMIT and ROLLBACK are answered
 * directly. Other statements are rewritten by rewriteOracleWords and prepared, then either
 * streamed through query to the RowSink or stepped to completion with a feedback verb. DML opens a
 * transaction that lasts until COMMIT, ROLLBACK, DDL or destruction, which commits. An authorizer
 * installed at the end of construction denies every action on the accounts table, and execute
 * reports such a refusal as a missing table. SQLite error offsets go back through the origin
 * vector so positions point into the text the user typed.
 */
#include "tools/sqlplus/SqliteEngine.h"
#include "tools/sqlplus/SqliteInternal.h"

#include "tools/sqlplus/DateFormat.h"
#include "tools/sqlplus/Describe.h"
#include "tools/sqlplus/NumberFormat.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace pellix::sqlplus::sqlite {

namespace {

// Upper-case words of a statement, outside strings and comments; enough to
// tell what kind of statement it is.
std::vector<std::string> leadingWords(const std::string& sql, std::size_t count)
{
    std::vector<std::string> words;
    std::size_t i = 0;
    // Stops after count words or at the first character that is not blank, comment or identifier,
    // so a statement opening with '(' yields no words.
    while (i < sql.size() && words.size() < count) {
        char c = sql[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            while (i < sql.size() && sql[i] != '\n')
                ++i;
        } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            auto e = sql.find("*/", i + 2);
            i = e == std::string::npos ? sql.size() : e + 2;
        } else if (isIdentStart(c)) {
            std::size_t b = i;
            while (i < sql.size() && isIdentChar(sql[i]))
                ++i;
            words.push_back(upper(std::string_view(sql).substr(b, i - b)));
        } else {
            break;
        }
    }
    return words;
}

// Picks a display kind by substring, in order. DATE or TIMESTAMP anywhere makes a date. CHAR, TEXT
// or CLOB makes text, with the width read after the first '(' (VARCHAR2(30) gives 30, and no
// parenthesis gives 0). Then numeric words make a number. An unknown or null type is text.
ColumnKind kindOfDecl(const char* decl, int& width)
{
    width = 0;
    std::string d = upper(decl ? decl : "");
    if (d.find("DATE") != std::string::npos || d.find("TIMESTAMP") != std::string::npos)
        return ColumnKind::Date;
    if (d.find("CHAR") != std::string::npos || d.find("TEXT") != std::string::npos ||
        d.find("CLOB") != std::string::npos) {
        auto p = d.find('(');
        if (p != std::string::npos)
            width = std::atoi(d.c_str() + p + 1);
        return ColumnKind::Text;
    }
    for (const char* n : {"INT", "NUM", "REAL", "FLOA", "DOUB", "DEC"})
        if (d.find(n) != std::string::npos)
            return ColumnKind::Number;
    return ColumnKind::Text;
}

class SqliteEngine : public Engine {
public:
    // The functions, the DUAL view and the owner list are set up before the authorizer goes in,
    // since loadOwners reads the accounts table, which the authorizer would refuse.
    SqliteEngine(sqlite3* db, std::string user) : m_db(db)
    {
        m_fc.user = std::move(user);
        registerFunctions(m_db, &m_fc);
        // Waits up to 5000 ms on a locked database before a statement fails as busy.
        sqlite3_busy_timeout(m_db, 5000);
        // DUAL is a temporary view, so it exists for this connection only and is never written to
        // the database file.
        sqlite3_exec(m_db, "CREATE TEMP VIEW IF NOT EXISTS dual AS SELECT 'X' AS dummy", nullptr, nullptr, nullptr);
        loadOwners();
        // From here on the accounts table is out of reach of the session's
        // SQL: no statement may read, change, drop or index it.
        sqlite3_set_authorizer(m_db, &SqliteEngine::authorize, this);
    }
    ~SqliteEngine() override
    {
        // Destruction commits any open transaction before closing the handle.
        commit(); // leaving a session commits, as SQL*Plus's EXIT does
        sqlite3_close_v2(m_db);
    }

    std::string userName() const override { return m_fc.user; }

    void commit() override
    {
        if (!sqlite3_get_autocommit(m_db))
            sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    }

    std::optional<std::vector<DescribedColumn>> describe(const std::string&, const std::string& name, bool) override
    {
        if (upper(name) == upper(kAccountsTable))
            return std::nullopt;
        // One database holds every schema here, so the owner changes nothing.
        // A primary key column is NOT NULL, as in Oracle.
        Stmt st;
        // The third result is 1 when the column is declared NOT NULL or belongs to the primary
        // key.
        if (sqlite3_prepare_v2(m_db, "SELECT name, type, \"notnull\" OR pk > 0 FROM pragma_table_info(?1)", -1, &st.s,
                               nullptr) != SQLITE_OK)
            return std::nullopt;
        sqlite3_bind_text(st.s, 1, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        std::vector<DescribedColumn> cols;
        while (sqlite3_step(st.s) == SQLITE_ROW) {
            DescribedColumn c;
            c.name = upper(reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0)));
            const unsigned char* type = sqlite3_column_text(st.s, 1);
            c.type = oracleTypeFromSqlite(type ? reinterpret_cast<const char*>(type) : "");
            c.notNull = sqlite3_column_int(st.s, 2) != 0;
            cols.push_back(std::move(c));
        }
        if (cols.empty())
            return std::nullopt;
        return cols;
    }

    ExecResult execute(const std::string& statement, RowSink& sink) override
    {
        ExecResult r;
        // Six words let doneMessage reach the object kind in forms such as CREATE OR REPLACE VIEW
        // or CREATE UNIQUE INDEX.
        const auto words = leadingWords(statement, 6);
        const std::string w0 = words.empty() ? std::string() : words[0];
        const std::string w1 = words.size() > 1 ? words[1] : std::string();

        if (w0 == "ALTER" && w1 == "SESSION")
            return alterSession(statement);
        if (w0 == "BEGIN" || w0 == "DECLARE") {
            r.error = EngineError{"ORA-06550", "line 1, column 1: PL/SQL blocks cannot run on an SQLite database", 0};
            return r;
        }
        if (w0 == "COMMIT" || w0 == "ROLLBACK") {
            if (!sqlite3_get_autocommit(m_db))
                sqlite3_exec(m_db, w0 == "COMMIT" ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
            r.verb = w0 == "COMMIT" ? "Commit complete." : "Rollback complete.";
            return r;
        }
        const bool ddl = w0 == "CREATE" || w0 == "DROP" || w0 == "ALTER" || w0 == "TRUNCATE" || w0 == "COMMENT";
        const bool dml = w0 == "INSERT" || w0 == "UPDATE" || w0 == "DELETE" || w0 == "REPLACE";
        // DDL first commits what is pending. DML in autocommit mode first opens a transaction, so
        // its changes stay pending until COMMIT, ROLLBACK, DDL or destruction.
        if (ddl)
            commit(); // Oracle commits before DDL
        else if (dml && sqlite3_get_autocommit(m_db))
            sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr); // changes wait for COMMIT or EXIT

        std::string source = statement;
        if (w0 == "TRUNCATE") {
            // TRUNCATE TABLE name: SQLite's form is an unfiltered DELETE.
            std::size_t p = upper(statement).find("TABLE");
            source = "DELETE FROM " + (p == std::string::npos ? std::string() : statement.substr(p + 5));
        }
        std::vector<long> origin;
        OracleRewrite extra;
        extra.owners = &m_owners;
        const std::string sql = rewriteOracleWords(source, &origin, &extra);
        // Turns an offset in the rewritten SQL into one in the user's statement. It gives -1 when
        // the text was replaced wholesale (TRUNCATE) or SQLite gave no offset. It gives the
        // statement's end when the offset lies past the mapped text.
        auto toOriginal = [&](long pos) -> long {
            if (source != statement)
                return -1;
            if (pos < 0)
                return -1;
            if (static_cast<std::size_t>(pos) < origin.size())
                return origin[static_cast<std::size_t>(pos)];
            return static_cast<long>(statement.size());
        };

        Stmt st;
        const char* tail = nullptr;
        // Reset before prepare, because the authorizer runs during preparation and sets the flag
        // only when it refuses.
        m_touchedAccounts = false;
        int rc = sqlite3_prepare_v2(m_db, sql.c_str(), static_cast<int>(sql.size()), &st.s, &tail);
        // Any prepare failure after the authorizer refused the accounts table becomes ORA-00942.
        // The ": " prefix lets namePosition, which reads the name after a colon, locate the table
        // in the statement.
        if (rc != SQLITE_OK && m_touchedAccounts) {
            // The accounts table does not exist as far as the session knows.
            r.error = EngineError{"ORA-00942", "table or view does not exist",
                                  namePosition(statement, std::string(": ") + kAccountsTable)};
            return r;
        }
        if (rc != SQLITE_OK) {
            const std::string msg = sqlite3_errmsg(m_db);
            long pos = toOriginal(sqlite3_error_offset(m_db));
            // With no usable offset, the position comes from searching the statement for the name
            // the message quotes.
            if (pos < 0)
                pos = namePosition(statement, msg);
            r.error = mapSqliteError(rc, msg, pos);
            return r;
        }
        // tail points past the first statement. Anything after it but blanks, semicolons or
        // comments is a second statement, and it is rejected as ORA-00911 at its start.
        if (tail && !onlyTrivia(tail)) {
            r.error = EngineError{"ORA-00911", "invalid character", toOriginal(static_cast<long>(tail - sql.c_str()))};
            return r;
        }
        // The handle is null when the text held no statement, such as only comments; the result is
        // then empty and carries no error.
        if (!st.s) // only comments
            return r;

        const int ncol = sqlite3_column_count(st.s);
        // A statement with result columns is a query; extra.rowLimit carries the ROWNUM limit the
        // rewrite found, or -1 for none.
        if (ncol > 0)
            return query(st.s, ncol, sink, toOriginal, extra.rowLimit);

        // Non-queries are stepped to completion, discarding any rows they yield.
        while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE) {
            r.error = mapSqliteError(sqlite3_extended_errcode(m_db), sqlite3_errmsg(m_db), 0);
            return r;
        }
        if (dml) {
            r.kind = ExecResult::Kind::Rows;
            // sqlite3_changes64 counts the rows this statement changed, paired with the verb for
            // the feedback line.
            r.rowCount = sqlite3_changes64(m_db);
            r.verb = w0 == "INSERT" || w0 == "REPLACE" ? "created" : w0 == "UPDATE" ? "updated" : "deleted";
        } else {
            r.verb = doneMessage(words);
        }
        return r;
    }

private:
    // SQLite authorizer. a1 and a2 name what the action touches, such as the table of a read or
    // the table of a new index. A match on either, in any letter case, denies the action and
    // records the refusal for execute.
    static int authorize(void* self, int, const char* a1, const char* a2, const char*, const char*)
    {
        auto names = [](const char* t) { return t && sqlite3_stricmp(t, kAccountsTable) == 0; };
        if (names(a1) || names(a2)) {
            static_cast<SqliteEngine*>(self)->m_touchedAccounts = true;
            return SQLITE_DENY;
        }
        return SQLITE_OK;
    }

    // The schema names a statement may put before an object: every account,
    // the demo dictionary's users, and Oracle's own schemas.
    void loadOwners()
    {
        // Oracle's own schemas are always accepted; a source table that cannot be prepared is
        // skipped, so these three remain when both are absent.
        m_owners = {"SYS", "SYSTEM", "PUBLIC"};
        for (const char* sql :
             {"SELECT upper(username) FROM pellix_accounts", "SELECT upper(username) FROM sys_users"}) {
            Stmt st;
            if (sqlite3_prepare_v2(m_db, sql, -1, &st.s, nullptr) != SQLITE_OK)
                continue;
            while (sqlite3_step(st.s) == SQLITE_ROW)
                if (const unsigned char* t = sqlite3_column_text(st.s, 0))
                    m_owners.emplace_back(reinterpret_cast<const char*>(t));
        }
    }

    // Steps once before reading column details, so a column without a declared type can be typed
    // from its first value. An integer or float makes it a number, and a 19-character text that
    // parses as an ISO date makes it a date. With no row, such a column keeps ColumnInfo's default
    // kind.
    template <class F>
    ExecResult query(sqlite3_stmt* s, int ncol, RowSink& sink, F toOriginal, long long limit)
    {
        ExecResult r;
        r.kind = ExecResult::Kind::Query;
        int rc = sqlite3_step(s);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            r.error = mapSqliteError(sqlite3_extended_errcode(m_db), sqlite3_errmsg(m_db),
                                     toOriginal(sqlite3_error_offset(m_db)));
            return r;
        }
        std::vector<ColumnInfo> cols(static_cast<std::size_t>(ncol));
        for (int i = 0; i < ncol; ++i) {
            ColumnInfo& c = cols[static_cast<std::size_t>(i)];
            const char* name = sqlite3_column_name(s, i);
            c.name = originalName(name ? name : "");
            const char* decl = sqlite3_column_decltype(s, i);
            if (decl) {
                c.kind = kindOfDecl(decl, c.declaredWidth);
            } else if (rc == SQLITE_ROW) {
                int t = sqlite3_column_type(s, i);
                if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) {
                    c.kind = ColumnKind::Number;
                } else if (t == SQLITE_TEXT) {
                    const char* v = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
                    std::string_view tv(v ? v : "", static_cast<std::size_t>(sqlite3_column_bytes(s, i)));
                    if (tv.size() == 19 && parseIsoDate(tv))
                        c.kind = ColumnKind::Date;
                }
            }
            // A date column is sized by formatting a fixed sample date in the current date format,
            // so its width follows the format's length.
            if (c.kind == ColumnKind::Date)
                c.declaredWidth = static_cast<int>(formatDate(DateTime{2000, 9, 30, 12, 0, 0}, m_fc.dateFormat).size());
        }
        sink.columns(cols);
        std::vector<FieldValue> vals(static_cast<std::size_t>(ncol));
        // One buffer per column holds reformatted text while the row is handed to the sink; the
        // next row overwrites it.
        std::vector<std::string> scratch(static_cast<std::size_t>(ncol));
        long long count = 0;
        // When the rewrite set a limit, stops once that many rows are sent. A limit of 0 sends no
        // rows, but the columns were still reported.
        while (rc == SQLITE_ROW && (limit < 0 || count < limit)) {
            for (int i = 0; i < ncol; ++i) {
                FieldValue& v = vals[static_cast<std::size_t>(i)];
                const int t = sqlite3_column_type(s, i);
                if (t == SQLITE_NULL) {
                    v = FieldValue{};
                    continue;
                }
                const char* p = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
                std::size_t n = static_cast<std::size_t>(sqlite3_column_bytes(s, i));
                // Date text is reformatted in the session's date format; text that fails to parse
                // passes through as it is.
                if (cols[static_cast<std::size_t>(i)].kind == ColumnKind::Date && t == SQLITE_TEXT) {
                    if (auto d = parseIsoDate(std::string_view(p, n))) {
                        std::string& sc = scratch[static_cast<std::size_t>(i)];
                        sc = formatDate(*d, m_fc.dateFormat);
                        p = sc.data();
                        n = sc.size();
                    }
                } else if (t == SQLITE_FLOAT && cols[static_cast<std::size_t>(i)].kind != ColumnKind::Number) {
                    std::string& sc = scratch[static_cast<std::size_t>(i)];
                    char buf[64];
                    std::snprintf(buf, sizeof buf, "%.15g", sqlite3_column_double(s, i));
                    sc = formatNumberDefault(buf, 40);
                    p = sc.data();
                    n = sc.size();
                }
                v = FieldValue{p ? p : "", n, false};
            }
            sink.row(vals.data(), vals.size());
            ++count;
            rc = sqlite3_step(s);
        }
        r.rowCount = count;
        // An error while stepping after some rows were sent keeps those rows and their count, and
        // the error carries no position.
        if (rc != SQLITE_DONE && rc != SQLITE_ROW)
            r.error = mapSqliteError(sqlite3_extended_errcode(m_db), sqlite3_errmsg(m_db), -1);
        return r;
    }

    // An unaliased expression is named by its text, which is the rewritten
    // text: give back the words as the user wrote them.
    static std::string originalName(std::string name)
    {
        // Replaces every occurrence left to right, never rereading text it inserted.
        auto replaceAll = [&](std::string_view from, std::string_view to) {
            std::string out;
            std::size_t start = 0;
            for (std::size_t p = name.find(from); p != std::string::npos; p = name.find(from, start)) {
                out.append(name, start, p - start);
                out.append(to);
                start = p + from.size();
            }
            out.append(name, start, std::string::npos);
            name = std::move(out);
        };
        // Undoes the word rewrites, so an unaliased expression written SAL/2 is headed SAL/2
        // instead of SAL*1.0/2.
        replaceAll("*1.0/", "/");
        replaceAll("sysdate()", "sysdate");
        replaceAll("user()", "user");
        replaceAll("row_number() over ()", "rownum");
        return name;
    }

    ExecResult alterSession(const std::string& statement)
    {
        ExecResult r;
        std::string u = upper(statement);
        // Only NLS_DATE_FORMAT is acted on. The text between the first two quotes after it becomes
        // the date format, and any other ALTER SESSION still reports Session altered.
        auto p = u.find("NLS_DATE_FORMAT");
        if (p != std::string::npos) {
            auto q1 = statement.find('\'', p);
            auto q2 = q1 == std::string::npos ? q1 : statement.find('\'', q1 + 1);
            if (q2 == std::string::npos) {
                r.error = EngineError{"ORA-00922", "missing or invalid option", static_cast<long>(p)};
                return r;
            }
            m_fc.dateFormat = statement.substr(q1 + 1, q2 - q1 - 1);
        }
        r.verb = "Session altered.";
        return r;
    }

    static std::string doneMessage(const std::vector<std::string>& words)
    {
        if (words.empty())
            return "Statement processed.";
        const std::string& w0 = words[0];
        if (w0 == "CREATE" || w0 == "DROP" || w0 == "ALTER") {
            static const char* const kinds[] = {"TABLE", "VIEW", "INDEX", "TRIGGER", "SEQUENCE", "SYNONYM"};
            // The first word after the verb that names a known kind decides; CREATE OR REPLACE
            // VIEW finds VIEW as the fourth word.
            for (std::size_t i = 1; i < words.size(); ++i)
                for (const char* k : kinds)
                    if (words[i] == k) {
                        // Capitalizes the kind, so DROP VIEW v reports "View dropped.".
                        std::string obj = std::string(1, k[0]) + std::string(k + 1);
                        for (std::size_t j = 1; j < obj.size(); ++j)
                            obj[j] = static_cast<char>(std::tolower(static_cast<unsigned char>(obj[j])));
                        return obj + (w0 == "CREATE" ? " created." : w0 == "DROP" ? " dropped." : " altered.");
                    }
        }
        if (w0 == "TRUNCATE")
            return "Table truncated.";
        if (w0 == "COMMENT")
            return "Comment created.";
        if (w0 == "SAVEPOINT")
            return "Savepoint created.";
        if (w0 == "ANALYZE")
            return "Table analyzed.";
        return "Statement processed.";
    }

    // Where the object a message names stands in the statement, so the '*'
    // points at it as Oracle's does.
    static long namePosition(const std::string& statement, const std::string& msg)
    {
        // Reads the name after the first ": " and drops a main. prefix. Returns the first place
        // the name stands as a whole word in the statement, ignoring case, or -1 when no name is
        // quoted or found. For "no such table: main.emp" in "select * from Emp" it gives 14.
        auto colon = msg.find(": ");
        if (colon == std::string::npos)
            return -1;
        std::string name = upper(msg.substr(colon + 2));
        if (name.rfind("MAIN.", 0) == 0)
            name = name.substr(5);
        if (name.empty())
            return -1;
        const std::string u = upper(statement);
        for (std::size_t p = u.find(name); p != std::string::npos; p = u.find(name, p + 1)) {
            bool before = p == 0 || !isIdentChar(u[p - 1]);
            bool after = p + name.size() >= u.size() || !isIdentChar(u[p + name.size()]);
            if (before && after)
                return static_cast<long>(p);
        }
        return -1;
    }

    // Whether what follows the first statement is only blanks, semicolons
    // and comments.
    static bool onlyTrivia(const char* p)
    {
        const std::string s(p);
        std::size_t i = 0;
        while (i < s.size()) {
            if (std::isspace(static_cast<unsigned char>(s[i])) || s[i] == ';') {
                ++i;
            } else if (s.compare(i, 2, "--") == 0) {
                auto e = s.find('\n', i);
                i = e == std::string::npos ? s.size() : e;
            } else if (s.compare(i, 2, "/*") == 0) {
                auto e = s.find("*/", i + 2);
                i = e == std::string::npos ? s.size() : e + 2;
            } else {
                return false;
            }
        }
        return true;
    }

    sqlite3* m_db;
    FunctionContext m_fc;
    std::vector<std::string> m_owners;
    bool m_touchedAccounts = false; // the authorizer refused the accounts table
};

} // namespace

// The engine takes over db and closes it when destroyed.
std::unique_ptr<Engine> makeSqliteEngine(sqlite3* db, std::string user)
{
    return std::make_unique<SqliteEngine>(db, std::move(user));
}

} // namespace pellix::sqlplus::sqlite
