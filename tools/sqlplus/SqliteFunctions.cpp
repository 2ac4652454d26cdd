// The Oracle functions the SQLite engine adds to each connection.
#include "tools/sqlplus/SqliteInternal.h"

#include "tools/sqlplus/DateFormat.h"
#include "tools/sqlplus/NumberFormat.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace pellix::sqlplus::sqlite {

// Called with a null statement, sqlite3_finalize does nothing, so an empty Stmt is destroyed
// harmlessly.
Stmt::~Stmt() { sqlite3_finalize(s); }

namespace {

// SQL NULL gives an empty string. The length comes from sqlite3_value_bytes after the text call,
// so embedded NUL bytes survive.
std::string valueText(sqlite3_value* v)
{
    const unsigned char* t = sqlite3_value_text(v);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_value_bytes(v)))
             : std::string();
}

// Tests the storage class only: text such as '12' counts as not numeric.
bool isNumeric(sqlite3_value* v)
{
    int t = sqlite3_value_type(v);
    return t == SQLITE_INTEGER || t == SQLITE_FLOAT;
}

void resultText(sqlite3_context* ctx, const std::string& s)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is required because `s` is usually a
    // temporary.
    sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

void resultNumber(sqlite3_context* ctx, long double v)
{
    if (std::floor(v) == v && std::fabs(v) < 9.2e18L)
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(v));
    else
        sqlite3_result_double(ctx, static_cast<double>(v));
}

// NULL equals only NULL. Two numbers compare as doubles, so 1 equals 1.0. Any other pair compares
// as text, so integer 1 equals text '1', but REAL 1.0 compared with text '1' compares "1.0" with
// "1" and is false.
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

// Arguments are expr, then search/result pairs, then an optional default. For DECODE(x,1,'a','z')
// with n=4, the pair (1,'a') is tried; then i=3 fails 3+1<4, so v[3] is returned as the default.
// With n=3 the loop ends at i=3, and NULL is returned. The function is registered as variadic, so
// too few arguments can only be caught here.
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

// Dates travel as ISO text in local time. localtime_r is the POSIX re-entrant form.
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
    // `user` comes from the FunctionContext given as user data at registration.
    resultText(ctx, static_cast<FunctionContext*>(sqlite3_user_data(ctx))->user);
}

// Integers print exactly. Doubles are first cut to 15 significant digits.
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
    // The number path is taken for a numeric value, or, when a format is given, for text that is
    // not an ISO date but parses as a number. Text without a format skips to the date check. So `n
    // < 2` below can only be reached with a true numeric value.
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
        // Integers are re-read through int64 so values beyond double's 53-bit precision keep their
        // exact digits.
        if (sqlite3_value_type(v[0]) == SQLITE_INTEGER)
            num = static_cast<long double>(sqlite3_value_int64(v[0]));
        resultText(ctx, applyNumberModel(num, m));
        return;
    }
    std::string text = valueText(v[0]);
    if (auto d = parseIsoDate(text)) {
        // With no format argument, the session's dateFormat from the FunctionContext is used.
        resultText(ctx, formatDate(*d, n > 1 ? fmt : fc->dateFormat));
        return;
    }
    resultText(ctx, text);
}

// Numbers pass through unchanged. A parse failure raises an ORA text that mapSqliteError keeps as
// is.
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
    // The given format is tried first; the ISO fallback is used only when no explicit format was
    // passed.
    std::optional<DateTime> d = parseDate(text, n > 1 ? valueText(v[1]) : fc->dateFormat);
    if (!d && n < 2)
        d = parseIsoDate(text);
    if (!d) {
        sqlite3_result_error(ctx, "ORA-01861: literal does not match format string", -1);
        return;
    }
    resultText(ctx, toIso(*d));
}

// Non-numeric ISO-date text is cut to midnight. Everything else truncates toward zero at `places`,
// clamped to [-30,30]. For example, TRUNC(123.456,1): f=10, trunc(1234.56)=1234, so the result is
// 123.4. TRUNC(123.4,-1): f=0.1, trunc(12.34)=12, so the result is 120.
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

// Lengths are in bytes. A length of 0 or less, or an empty pad string, gives NULL, and the length
// is capped at 32767. A string already too long is cut from the right for LPAD as well as RPAD.
// For example, RPAD('ab',7,'xy') builds "xyxyxy", trims it to "xyxyx", and returns "abxyxyx".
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

// NULL reads as an empty string, so CONCAT(NULL,'a') gives 'a'.
void fnConcat(sqlite3_context* ctx, int, sqlite3_value** v) { resultText(ctx, valueText(v[0]) + valueText(v[1])); }

void fnMod(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (sqlite3_value_type(v[0]) == SQLITE_NULL || sqlite3_value_type(v[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    long double a = sqlite3_value_double(v[0]), b = sqlite3_value_double(v[1]);
    // The sign follows the dividend because the quotient is truncated: MOD(-7,3) computes -7 -
    // 3*trunc(-2.33) = -7 + 6 = -1. A zero divisor returns the dividend.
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
    // The byte after any non-alphanumeric byte is upper-cased and all others are lower-cased, so
    // "o'neil SMITH" becomes "O'Neil Smith".
    for (char& c : s) {
        unsigned char u = static_cast<unsigned char>(c);
        c = static_cast<char>(start ? std::toupper(u) : std::tolower(u));
        start = !std::isalnum(u);
    }
    resultText(ctx, s);
}

} // namespace

// Each table entry is registered separately with its own argument count, so to_char with 1 and 2
// arguments are distinct functions. `fc` is shared as user data by every function, and no
// destructor is given, so the caller keeps ownership. It must outlive the connection.
void registerFunctions(sqlite3* db, FunctionContext* fc)
{
    struct Fn {
        const char* name;
        int args;
        void (*f)(sqlite3_context*, int, sqlite3_value**);
        bool deterministic;
    };
    // Entries that read the clock or session state are flagged non-deterministic: sysdate, user,
    // to_char, and one-argument to_date. This stops SQLite from reusing their results as
    // constants.
    const Fn fns[] = {
        {"nvl", 2, fnNvl, true},          {"nvl2", 3, fnNvl2, true},          {"decode", -1, fnDecode, true},
        {"sysdate", 0, fnSysdate, false}, {"user", 0, fnUser, false},         {"to_char", 1, fnToChar, false},
        {"to_char", 2, fnToChar, false},  {"to_number", 1, fnToNumber, true}, {"to_date", 1, fnToDate, false},
        {"to_date", 2, fnToDate, true},   {"trunc", 1, fnTrunc, true},        {"trunc", 2, fnTrunc, true},
        {"lpad", 2, fnLpad, true},        {"lpad", 3, fnLpad, true},          {"rpad", 2, fnRpad, true},
        {"rpad", 3, fnRpad, true},        {"concat", 2, fnConcat, true},      {"mod", 2, fnMod, true},
        {"initcap", 1, fnInitcap, true},
    };
    for (const Fn& f : fns)
        sqlite3_create_function_v2(db, f.name, f.args, SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0), fc,
                                   f.f, nullptr, nullptr, nullptr);
}

} // namespace pellix::sqlplus::sqlite
