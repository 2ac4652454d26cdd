// The Oracle dialect the SQLite engine rewrites before SQLite reads a
// statement: SYSDATE, USER, MINUS, ROWNUM, schema owners, exact division.
#include "tools/sqlplus/SqliteEngine.h"
#include "tools/sqlplus/SqliteInternal.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace pellix::sqlplus {

using sqlite::isIdentChar;
using sqlite::isIdentStart;
using sqlite::upper;

// The end (one past the closing quote) of an Oracle q-quoted literal that
// starts at i (q'[...]', q'{...}', q'<...>', q'(...)' or q'X...X'); 0 when
// none starts there, also when the literal is not closed.
std::size_t qQuoteEnd(const std::string& sql, std::size_t i)
{
    // Rejects a q that ends an identifier (as in a column named xq). Also rejects text too short
    // to hold q, the quote, the delimiter and at least one more character.
    if ((sql[i] != 'q' && sql[i] != 'Q') || (i > 0 && sqlite::isIdentChar(sql[i - 1])) || i + 3 >= sql.size() ||
        sql[i + 1] != '\'')
        return 0;
    // Whitespace cannot serve as the delimiter.
    const char open = sql[i + 2];
    if (std::isspace(static_cast<unsigned char>(open)))
        return 0;
    // Bracket openers close with their partner, and any other character closes with itself:
    // q'!it's!' ends at the !' pair.
    const char close = open == '[' ? ']' : open == '{' ? '}' : open == '<' ? '>' : open == '(' ? ')' : open;
    // Takes the first close delimiter that a quote follows; the returned end is one past that
    // quote.
    for (std::size_t k = i + 3; k + 1 < sql.size(); ++k)
        if (sql[k] == close && sql[k + 1] == '\'')
            return k + 2;
    return 0;
}

// Copies the statement through, rewriting Oracle forms only outside quotes and comments. When
// origin is given, origin[k] is the input offset the k-th output character came from. Copied text
// maps one to one. Every character of an inserted replacement maps to the start of the word it
// replaced. That lets SQLite's error offsets be turned back into positions in the user's text.
std::string rewriteOracleWords(const std::string& sql, std::vector<long>* origin, OracleRewrite* extra)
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
    // The last non-blank character seen; a '.' before a word marks it as qualified, so T.ROWNUM or
    // X.USER is left alone.
    char prevSignificant = 0;
    int depth = 0;      // parentheses: ROWNUM limits only the outermost query
    std::string clause; // the outermost query's clause keyword so far
    while (i < sql.size()) {
        char c = sql[i];
        std::size_t b = i;
        // A quoted string or identifier is copied whole. A doubled quote inside it does not end
        // it, and an unclosed one runs to the end of the text.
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
            // Copies the body between q'X and X', doubling each single quote: q'[it's]' becomes
            // 'it''s'.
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
            // Whether '(' follows the word, blanks allowed; this tells GREATEST(...) from a column
            // of that name and bare SYSDATE from a call.
            const bool call = j < sql.size() && sql[j] == '(';
            const bool qualified = prevSignificant == '.';
            // Only top-level keywords update clause, so a ROWNUM inside a subquery's WHERE never
            // becomes a row limit.
            if (depth == 0 && (w == "SELECT" || w == "FROM" || w == "WHERE" || w == "GROUP" || w == "ORDER" ||
                               w == "HAVING" || w == "UNION" || w == "CONNECT"))
                clause = w;
            long long limit = -1;
            std::size_t limitEnd = 0;
            if (!qualified && w == "ROWNUM" && extra && depth == 0 && clause == "WHERE") {
                // ROWNUM <= n, < n or = 1: the first rows that pass the rest.
                std::size_t k = j;
                std::string op;
                while (k < sql.size() && (sql[k] == '<' || sql[k] == '=' || sql[k] == '>'))
                    op += sql[k++];
                while (k < sql.size() && std::isspace(static_cast<unsigned char>(sql[k])))
                    ++k;
                const std::size_t digits = k;
                // At most 15 digits are read, which keeps the value within std::stoll's range.
                while (k < sql.size() && k - digits < 15 && std::isdigit(static_cast<unsigned char>(sql[k])))
                    ++k;
                // The number must end the word. ROWNUM <= 5 gives 5, ROWNUM < 5 gives 4, ROWNUM =
                // 1 gives 1, and ROWNUM = 3 gives 0, no rows. Other operators, such as >, fall
                // through to row_number().
                if (k > digits && (k >= sql.size() || !isIdentChar(sql[k])) && (op == "<=" || op == "<" || op == "=")) {
                    const long long n = std::stoll(sql.substr(digits, k - digits));
                    limit = op == "<=" ? n : op == "<" ? std::max(0LL, n - 1) : (n == 1 ? 1 : 0);
                    limitEnd = k;
                }
            }
            if (limit >= 0) {
                // Several limits combine to the smallest. The condition becomes 1 = 1 so the rest
                // of the WHERE keeps its shape, and the scan resumes after the number.
                extra->rowLimit = extra->rowLimit < 0 ? limit : std::min(extra->rowLimit, limit);
                emit("1 = 1", static_cast<long>(b));
                i = limitEnd;
            } else if (!qualified && w == "ROWNUM") {
                emit("row_number() over ()", static_cast<long>(b));
            } else if (!qualified && extra && extra->owners && i + 1 < sql.size() && sql[i] == '.' &&
                       (isIdentStart(sql[i + 1]) || sql[i + 1] == '"') &&
                       std::find(extra->owners->begin(), extra->owners->end(), w) != extra->owners->end()) {
                // SCOTT.EMP: every schema's objects live in the one file.
                ++i;
                // The owner and its dot are dropped with nothing emitted. A blank in
                // prevSignificant keeps the following name from counting as qualified.
                prevSignificant = ' ';
                continue;
            } else if (!qualified && !call && (w == "SYSDATE" || w == "SYSTIMESTAMP")) {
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
            // Every '/' outside strings and comments is rewritten, so 7/2 becomes 7*1.0/2, which
            // SQLite evaluates to 3.5.
            emit("*1.0/", static_cast<long>(b));
        } else {
            ++i;
            copy(b, i);
            // A stray ')' never takes the depth below zero.
            if (c == '(')
                ++depth;
            else if (c == ')' && depth > 0)
                --depth;
            if (!std::isspace(static_cast<unsigned char>(c)))
                prevSignificant = c;
        }
    }
    return out;
}

} // namespace pellix::sqlplus
