#include "tools/sqlplus/SqliteEngine.h"

#include "catalogue/Paths.h"
#include "tools/sqlplus/DateFormat.h"
#include "tools/sqlplus/NumberFormat.h"
#include "tools/sqlplus/Sha256.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <pwd.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace pellix::sqlplus {

namespace {

constexpr unsigned kIterations = 10000;

std::string upper(std::string_view s)
{
    std::string r(s);
    for (char& c : r)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return r;
}

bool isIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool isIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#'; }

// The end (one past the closing quote) of an Oracle q-quoted literal that
// starts at i (q'[...]', q'{...}', q'<...>', q'(...)' or q'X...X'); 0 when
// none starts there, also when the literal is not closed.
std::size_t qQuoteEnd(const std::string& sql, std::size_t i)
{
    if ((sql[i] != 'q' && sql[i] != 'Q') || (i > 0 && isIdentChar(sql[i - 1])) || i + 3 >= sql.size() ||
        sql[i + 1] != '\'')
        return 0;
    const char open = sql[i + 2];
    if (std::isspace(static_cast<unsigned char>(open)))
        return 0;
    const char close = open == '[' ? ']' : open == '{' ? '}' : open == '<' ? '>' : open == '(' ? ')' : open;
    for (std::size_t k = i + 3; k + 1 < sql.size(); ++k)
        if (sql[k] == close && sql[k + 1] == '\'')
            return k + 2;
    return 0;
}

// Upper-case words of a statement, outside strings and comments; enough to
// tell what kind of statement it is.
std::vector<std::string> leadingWords(const std::string& sql, std::size_t count)
{
    std::vector<std::string> words;
    std::size_t i = 0;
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

std::string osUser()
{
    if (const passwd* pw = ::getpwuid(::geteuid()))
        return pw->pw_name;
    return "UNKNOWN";
}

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

std::string hashPassword(const std::string& password, const std::string& salt, unsigned iterations)
{
    Digest d = pbkdf2Sha256(password, salt, iterations);
    return toHex(d.data(), d.size());
}

// ---- Oracle functions ------------------------------------------------------

struct FunctionContext {
    std::string user;
    std::string dateFormat = kDefaultDateFormat;
};

std::string valueText(sqlite3_value* v)
{
    const unsigned char* t = sqlite3_value_text(v);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_value_bytes(v)))
             : std::string();
}

bool isNumeric(sqlite3_value* v)
{
    int t = sqlite3_value_type(v);
    return t == SQLITE_INTEGER || t == SQLITE_FLOAT;
}

void resultText(sqlite3_context* ctx, const std::string& s)
{
    sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

void resultNumber(sqlite3_context* ctx, long double v)
{
    if (std::floor(v) == v && std::fabs(v) < 9.2e18L)
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(v));
    else
        sqlite3_result_double(ctx, static_cast<double>(v));
}

bool equalValues(sqlite3_value* a, sqlite3_value* b)
{
    bool an = sqlite3_value_type(a) == SQLITE_NULL, bn = sqlite3_value_type(b) == SQLITE_NULL;
    if (an || bn)
        return an && bn; // DECODE treats two NULLs as equal
    if (isNumeric(a) && isNumeric(b))
        return sqlite3_value_double(a) == sqlite3_value_double(b);
    return valueText(a) == valueText(b);
}

void fnNvl(sqlite3_context* ctx, int, sqlite3_value** v)
{
    sqlite3_result_value(ctx, sqlite3_value_type(v[0]) == SQLITE_NULL ? v[1] : v[0]);
}

void fnNvl2(sqlite3_context* ctx, int, sqlite3_value** v)
{
    sqlite3_result_value(ctx, sqlite3_value_type(v[0]) == SQLITE_NULL ? v[2] : v[1]);
}

void fnDecode(sqlite3_context* ctx, int n, sqlite3_value** v)
{
    if (n < 3) {
        sqlite3_result_error(ctx, "ORA-00938: not enough arguments for function", -1);
        return;
    }
    int i = 1;
    for (; i + 1 < n; i += 2)
        if (equalValues(v[0], v[i])) {
            sqlite3_result_value(ctx, v[i + 1]);
            return;
        }
    if (i < n)
        sqlite3_result_value(ctx, v[i]);
    else
        sqlite3_result_null(ctx);
}

void fnSysdate(sqlite3_context* ctx, int, sqlite3_value**)
{
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    ::localtime_r(&now, &tm);
    DateTime d{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
    resultText(ctx, toIso(d));
}

void fnUser(sqlite3_context* ctx, int, sqlite3_value**)
{
    resultText(ctx, static_cast<FunctionContext*>(sqlite3_user_data(ctx))->user);
}

std::string numberText(sqlite3_value* v)
{
    if (sqlite3_value_type(v) == SQLITE_INTEGER)
        return std::to_string(sqlite3_value_int64(v));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", sqlite3_value_double(v));
    std::string s = formatNumberDefault(buf, 40);
    return s;
}

void fnToChar(sqlite3_context* ctx, int n, sqlite3_value** v)
{
    auto* fc = static_cast<FunctionContext*>(sqlite3_user_data(ctx));
    if (sqlite3_value_type(v[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const std::string fmt = n > 1 ? valueText(v[1]) : std::string();
    long double num;
    if (isNumeric(v[0]) || (n > 1 && !parseIsoDate(valueText(v[0])) && parseNumber(valueText(v[0]), num))) {
        if (n < 2) {
            resultText(ctx, numberText(v[0]));
            return;
        }
        NumberModel m = parseNumberModel(fmt);
        if (!m.ok) {
            sqlite3_result_error(ctx, "ORA-01481: invalid number format model", -1);
            return;
        }
        if (isNumeric(v[0]))
            num = sqlite3_value_double(v[0]);
        if (sqlite3_value_type(v[0]) == SQLITE_INTEGER)
            num = static_cast<long double>(sqlite3_value_int64(v[0]));
        resultText(ctx, applyNumberModel(num, m));
        return;
    }
    std::string text = valueText(v[0]);
    if (auto d = parseIsoDate(text)) {
        resultText(ctx, formatDate(*d, n > 1 ? fmt : fc->dateFormat));
        return;
    }
    resultText(ctx, text);
}

void fnToNumber(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (sqlite3_value_type(v[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    if (isNumeric(v[0])) {
        sqlite3_result_value(ctx, v[0]);
        return;
    }
    long double d;
    if (!parseNumber(valueText(v[0]), d)) {
        sqlite3_result_error(ctx, "ORA-01722: invalid number", -1);
        return;
    }
    resultNumber(ctx, d);
}

void fnToDate(sqlite3_context* ctx, int n, sqlite3_value** v)
{
    auto* fc = static_cast<FunctionContext*>(sqlite3_user_data(ctx));
    if (sqlite3_value_type(v[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    std::string text = valueText(v[0]);
    std::optional<DateTime> d = parseDate(text, n > 1 ? valueText(v[1]) : fc->dateFormat);
    if (!d && n < 2)
        d = parseIsoDate(text);
    if (!d) {
        sqlite3_result_error(ctx, "ORA-01861: literal does not match format string", -1);
        return;
    }
    resultText(ctx, toIso(*d));
}

void fnTrunc(sqlite3_context* ctx, int n, sqlite3_value** v)
{
    if (sqlite3_value_type(v[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    if (!isNumeric(v[0])) {
        if (auto d = parseIsoDate(valueText(v[0]))) {
            d->hour = d->minute = d->second = 0;
            resultText(ctx, toIso(*d));
            return;
        }
    }
    long double x = sqlite3_value_double(v[0]);
    int places = n > 1 ? sqlite3_value_int(v[1]) : 0;
    places = std::clamp(places, -30, 30);
    long double f = std::pow(10.0L, places);
    resultNumber(ctx, std::trunc(x * f) / f);
}

void pad(sqlite3_context* ctx, int n, sqlite3_value** v, bool left)
{
    if (sqlite3_value_type(v[0]) == SQLITE_NULL || sqlite3_value_type(v[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    std::string s = isNumeric(v[0]) ? numberText(v[0]) : valueText(v[0]);
    sqlite3_int64 len = sqlite3_value_int64(v[1]);
    if (len <= 0) {
        sqlite3_result_null(ctx);
        return;
    }
    len = std::min<sqlite3_int64>(len, 32767);
    std::string p = n > 2 ? valueText(v[2]) : std::string(" ");
    if (p.empty()) {
        sqlite3_result_null(ctx);
        return;
    }
    const std::size_t want = static_cast<std::size_t>(len);
    if (s.size() >= want) {
        resultText(ctx, s.substr(0, want));
        return;
    }
    std::string fill;
    while (fill.size() < want - s.size())
        fill += p;
    fill.resize(want - s.size());
    resultText(ctx, left ? fill + s : s + fill);
}
void fnLpad(sqlite3_context* ctx, int n, sqlite3_value** v) { pad(ctx, n, v, true); }
void fnRpad(sqlite3_context* ctx, int n, sqlite3_value** v) { pad(ctx, n, v, false); }

void fnConcat(sqlite3_context* ctx, int, sqlite3_value** v)
{
    resultText(ctx, valueText(v[0]) + valueText(v[1]));
}

void fnMod(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (sqlite3_value_type(v[0]) == SQLITE_NULL || sqlite3_value_type(v[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    long double a = sqlite3_value_double(v[0]), b = sqlite3_value_double(v[1]);
    resultNumber(ctx, b == 0 ? a : a - b * std::trunc(a / b));
}

void fnInitcap(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (sqlite3_value_type(v[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    std::string s = valueText(v[0]);
    bool start = true;
    for (char& c : s) {
        unsigned char u = static_cast<unsigned char>(c);
        c = static_cast<char>(start ? std::toupper(u) : std::tolower(u));
        start = !std::isalnum(u);
    }
    resultText(ctx, s);
}

void registerFunctions(sqlite3* db, FunctionContext* fc)
{
    struct Fn {
        const char* name;
        int args;
        void (*f)(sqlite3_context*, int, sqlite3_value**);
        bool deterministic;
    };
    const Fn fns[] = {
        {"nvl", 2, fnNvl, true},         {"nvl2", 3, fnNvl2, true},       {"decode", -1, fnDecode, true},
        {"sysdate", 0, fnSysdate, false}, {"user", 0, fnUser, false},     {"to_char", 1, fnToChar, false},
        {"to_char", 2, fnToChar, false}, {"to_number", 1, fnToNumber, true}, {"to_date", 1, fnToDate, false},
        {"to_date", 2, fnToDate, true},  {"trunc", 1, fnTrunc, true},     {"trunc", 2, fnTrunc, true},
        {"lpad", 2, fnLpad, true},       {"lpad", 3, fnLpad, true},       {"rpad", 2, fnRpad, true},
        {"rpad", 3, fnRpad, true},       {"concat", 2, fnConcat, true},   {"mod", 2, fnMod, true},
        {"initcap", 1, fnInitcap, true},
    };
    for (const Fn& f : fns)
        sqlite3_create_function_v2(db, f.name, f.args, SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0),
                                   fc, f.f, nullptr, nullptr, nullptr);
}

// ---- the engine -------------------------------------------------------------

struct Stmt {
    sqlite3_stmt* s = nullptr;
    ~Stmt() { sqlite3_finalize(s); }
};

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
    SqliteEngine(sqlite3* db, std::string user) : m_db(db)
    {
        m_fc.user = std::move(user);
        registerFunctions(m_db, &m_fc);
        sqlite3_busy_timeout(m_db, 5000);
        sqlite3_exec(m_db, "CREATE TEMP VIEW IF NOT EXISTS dual AS SELECT 'X' AS dummy", nullptr, nullptr, nullptr);
    }
    ~SqliteEngine() override
    {
        commit(); // leaving a session commits, as SQL*Plus's EXIT does
        sqlite3_close_v2(m_db);
    }

    std::string userName() const override { return m_fc.user; }

    void commit() override
    {
        if (!sqlite3_get_autocommit(m_db))
            sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    }

    ExecResult execute(const std::string& statement, RowSink& sink) override
    {
        ExecResult r;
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
        const std::string sql = rewriteOracleWords(source, &origin);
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
        int rc = sqlite3_prepare_v2(m_db, sql.c_str(), static_cast<int>(sql.size()), &st.s, &tail);
        if (rc != SQLITE_OK) {
            const std::string msg = sqlite3_errmsg(m_db);
            long pos = toOriginal(sqlite3_error_offset(m_db));
            if (pos < 0)
                pos = namePosition(statement, msg);
            r.error = mapSqliteError(rc, msg, pos);
            return r;
        }
        if (tail && !onlyTrivia(tail)) {
            r.error = EngineError{"ORA-00911", "invalid character", toOriginal(static_cast<long>(tail - sql.c_str()))};
            return r;
        }
        if (!st.s) // only comments
            return r;

        const int ncol = sqlite3_column_count(st.s);
        if (ncol > 0)
            return query(st.s, ncol, sink, toOriginal);

        while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE) {
            r.error = mapSqliteError(sqlite3_extended_errcode(m_db), sqlite3_errmsg(m_db), 0);
            return r;
        }
        if (dml) {
            r.kind = ExecResult::Kind::Rows;
            r.rowCount = sqlite3_changes64(m_db);
            r.verb = w0 == "INSERT" || w0 == "REPLACE" ? "created" : w0 == "UPDATE" ? "updated" : "deleted";
        } else {
            r.verb = doneMessage(words);
        }
        return r;
    }

private:
    template <class F>
    ExecResult query(sqlite3_stmt* s, int ncol, RowSink& sink, F toOriginal)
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
            if (c.kind == ColumnKind::Date)
                c.declaredWidth = static_cast<int>(formatDate(DateTime{2000, 9, 30, 12, 0, 0}, m_fc.dateFormat).size());
        }
        sink.columns(cols);
        std::vector<FieldValue> vals(static_cast<std::size_t>(ncol));
        std::vector<std::string> scratch(static_cast<std::size_t>(ncol));
        long long count = 0;
        while (rc == SQLITE_ROW) {
            for (int i = 0; i < ncol; ++i) {
                FieldValue& v = vals[static_cast<std::size_t>(i)];
                const int t = sqlite3_column_type(s, i);
                if (t == SQLITE_NULL) {
                    v = FieldValue{};
                    continue;
                }
                const char* p = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
                std::size_t n = static_cast<std::size_t>(sqlite3_column_bytes(s, i));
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
        if (rc != SQLITE_DONE)
            r.error = mapSqliteError(sqlite3_extended_errcode(m_db), sqlite3_errmsg(m_db), -1);
        return r;
    }

    // An unaliased expression is named by its text, which is the rewritten
    // text: give back the words as the user wrote them.
    static std::string originalName(std::string name)
    {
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
        replaceAll("*1.0/", "/");
        replaceAll("sysdate()", "sysdate");
        replaceAll("user()", "user");
        return name;
    }

    ExecResult alterSession(const std::string& statement)
    {
        ExecResult r;
        std::string u = upper(statement);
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
            for (std::size_t i = 1; i < words.size(); ++i)
                for (const char* k : kinds)
                    if (words[i] == k) {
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
};

std::string stripPrefix(std::string_view msg, std::string_view prefix)
{
    return std::string(msg.substr(msg.rfind(prefix, 0) == 0 ? prefix.size() : 0));
}

std::string quotedName(const std::string& dotted)
{
    // t.col -> "T"."COL"
    std::string out, cur;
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

EngineError mapSqliteError(int code, const std::string& message, long position)
{
    auto e = [&](const char* c, std::string m) { return EngineError{c, std::move(m), position}; };
    const std::string& msg = message;
    auto has = [&](std::string_view s) { return msg.find(s) != std::string::npos; };
    auto starts = [&](std::string_view s) { return msg.rfind(s, 0) == 0; };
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
    if (has("already exists"))
        return e("ORA-00955", "name is already used by an existing object");
    if (starts("UNIQUE constraint failed: ") || starts("PRIMARY KEY constraint failed"))
        return e("ORA-00001", "unique constraint (" + upper(stripPrefix(msg, "UNIQUE constraint failed: ")) +
                                  ") violated");
    if (starts("NOT NULL constraint failed: "))
        return e("ORA-01400", "cannot insert NULL into (" +
                                  quotedName(stripPrefix(msg, "NOT NULL constraint failed: ")) + ")");
    if (starts("FOREIGN KEY constraint failed"))
        return e("ORA-02291", "integrity constraint violated - parent key not found");
    if (starts("CHECK constraint failed"))
        return e("ORA-02290", "check constraint (" + upper(stripPrefix(msg, "CHECK constraint failed: ")) +
                                  ") violated");
    if (has("incomplete input"))
        return e("ORA-00921", "unexpected end of SQL command");
    if (has("unrecognized token"))
        return e("ORA-00911", "invalid character");
    if (has("syntax error"))
        return position <= 0 ? e("ORA-00900", "invalid SQL statement") : e("ORA-00933", "SQL command not properly ended");
    if (starts("wrong number of arguments"))
        return e("ORA-00909", "invalid number of arguments");
    if (starts("ambiguous column name"))
        return e("ORA-00918", "column ambiguously defined");
    if (has("ORDER BY term out of range"))
        return e("ORA-01785", "ORDER BY item must be the number of a SELECT-list expression");
    if (has("do not have the same number of result columns"))
        return e("ORA-01789", "query block has incorrect number of result columns");
    if (has("values for") && has("columns"))
        return e("ORA-00913", "too many values");
    if (starts("misuse of aggregate"))
        return e("ORA-00934", "group function is not allowed here");
    if (has("datatype mismatch"))
        return e("ORA-00932", "inconsistent datatypes");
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
        return e("ORA-00600", "internal error code, arguments: [sqlite], [" + msg + "]");
    }
}

std::string rewriteOracleWords(const std::string& sql, std::vector<long>* origin)
{
    std::string out;
    out.reserve(sql.size() + 16);
    if (origin) {
        origin->clear();
        origin->reserve(sql.size() + 16);
    }
    auto emit = [&](std::string_view text, long from) {
        out.append(text);
        if (origin)
            for (std::size_t k = 0; k < text.size(); ++k)
                origin->push_back(from);
    };
    auto copy = [&](std::size_t b, std::size_t e) {
        out.append(sql, b, e - b);
        if (origin)
            for (std::size_t k = b; k < e; ++k)
                origin->push_back(static_cast<long>(k));
    };
    std::size_t i = 0;
    char prevSignificant = 0;
    while (i < sql.size()) {
        char c = sql[i];
        std::size_t b = i;
        if (c == '\'' || c == '"') {
            ++i;
            while (i < sql.size()) {
                if (sql[i] == c) {
                    if (i + 1 < sql.size() && sql[i + 1] == c) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            copy(b, i);
            prevSignificant = c;
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            while (i < sql.size() && sql[i] != '\n')
                ++i;
            copy(b, i);
        } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            auto e = sql.find("*/", i + 2);
            i = e == std::string::npos ? sql.size() : e + 2;
            copy(b, i);
        } else if (std::size_t end = qQuoteEnd(sql, i); end != 0) {
            // Oracle's alternative quoting q'[...]' keeps quotes inside the
            // text as they are; SQLite reads the same text with them doubled.
            std::string text = "'";
            for (std::size_t k = i + 3; k + 2 < end; ++k)
                text += sql[k] == '\'' ? std::string("''") : std::string(1, sql[k]);
            emit(text + "'", static_cast<long>(b));
            i = end;
            prevSignificant = '\'';
        } else if (isIdentStart(c)) {
            while (i < sql.size() && isIdentChar(sql[i]))
                ++i;
            std::string w = upper(std::string_view(sql).substr(b, i - b));
            std::size_t j = i;
            while (j < sql.size() && std::isspace(static_cast<unsigned char>(sql[j])))
                ++j;
            const bool call = j < sql.size() && sql[j] == '(';
            const bool qualified = prevSignificant == '.';
            if (!qualified && !call && (w == "SYSDATE" || w == "SYSTIMESTAMP")) {
                emit("sysdate()", static_cast<long>(b));
            } else if (!qualified && !call && (w == "USER" || w == "UID")) {
                emit("user()", static_cast<long>(b));
            } else if (!qualified && w == "MINUS") {
                emit("EXCEPT", static_cast<long>(b));
            } else if (!qualified && call && w == "GREATEST") {
                emit("max", static_cast<long>(b));
            } else if (!qualified && call && w == "LEAST") {
                emit("min", static_cast<long>(b));
            } else if (std::string_view(sql).substr(b, i - b).find('#') != std::string_view::npos) {
                // SERIAL# and the like: SQLite takes '#' only inside quotes.
                emit("\"" + sql.substr(b, i - b) + "\"", static_cast<long>(b));
            } else {
                copy(b, i);
            }
            prevSignificant = 'a';
        } else if (c == '/') {
            // Oracle divides exactly; SQLite would truncate two integers.
            ++i;
            emit("*1.0/", static_cast<long>(b));
        } else {
            ++i;
            copy(b, i);
            if (!std::isspace(static_cast<unsigned char>(c)))
                prevSignificant = c;
        }
    }
    return out;
}

ConnectOutcome openSqlite(const std::string& pathIn, const Credentials& cred)
{
    ConnectOutcome out;
    const std::string path = nativePath(pathIn);
    struct stat sb {};
    if (::stat(path.c_str(), &sb) != 0 || !S_ISREG(sb.st_mode)) {
        out.failure = ConnectFailure::Unreachable;
        return out;
    }
    sqlite3* db = nullptr;
    // READWRITE without CREATE: a mistyped path never makes a new database.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        out.failure = ConnectFailure::Unreachable;
        return out;
    }
    auto fail = [&](ConnectFailure f) {
        sqlite3_close_v2(db);
        out.failure = f;
        return std::move(out);
    };
    if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail(ConnectFailure::Unreachable);

    bool hasAccounts = false;
    {
        Stmt st;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM pellix_accounts", -1, &st.s, nullptr) == SQLITE_OK &&
            sqlite3_step(st.s) == SQLITE_ROW)
            hasAccounts = sqlite3_column_int64(st.s, 0) > 0;
    }
    std::string sessionUser;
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
        if (!hasAccounts)
            return fail(ConnectFailure::BadLogin);
        std::string user = cred.user;
        if (user.size() >= 2 && user.front() == '"' && user.back() == '"')
            user = user.substr(1, user.size() - 2);
        else
            user = upper(user);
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
                iterations = static_cast<unsigned>(std::clamp<sqlite3_int64>(sqlite3_column_int64(st.s, 2), 1, 10000000));
            }
        }
        // The hash is computed for unknown users as well, so the time taken
        // does not tell which user names exist.
        hash = hashPassword(cred.password, salt, iterations);
        const bool match = constantTimeEqual(hash, storedHash);
        if (!found || !match || storedHash.empty())
            return fail(ConnectFailure::BadLogin);
        sessionUser = user;
    }
    out.engine = std::make_unique<SqliteEngine>(db, sessionUser);
    return out;
}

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

bool buildDatabase(const std::string& path, const std::vector<std::string>& sqlFiles,
                   const std::vector<std::pair<std::string, std::string>>& accounts, std::string& error)
{
    const std::string tmp = path + ".tmp";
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
    for (const auto& [user, password] : accounts)
        if (ok && !createAccount(db, user, password, error))
            ok = false;
    sqlite3_close_v2(db);
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        if (ok)
            error = "cannot replace " + path;
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

} // namespace pellix::sqlplus
