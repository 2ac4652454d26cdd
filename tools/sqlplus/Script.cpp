#include "tools/sqlplus/Script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>

namespace pellix::sqlplus {

namespace {

bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#'; }

} // namespace

std::string trimBlanks(std::string_view s) { return std::string(trim(s)); }

std::FILE* openScriptFile(const std::string& path, std::string& refusal)
{
    refusal.clear();
    // Non-blocking, so a FIFO without a writer cannot hold the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        refusal = "not a regular file";
        return nullptr;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f)
        ::close(fd);
    return f;
}

std::string scriptOpenError(const std::string& name, const std::string& refusal)
{
    std::string line = "SP2-0310: unable to open file \"" + name + "\"";
    if (!refusal.empty())
        line += " (" + refusal + ")";
    return line;
}

std::string unquoteArgument(std::string_view a)
{
    if (a.size() >= 2 && (a.front() == '\'' || a.front() == '"') && a.back() == a.front()) {
        const char q = a.front();
        std::string out;
        std::string_view in = a.substr(1, a.size() - 2);
        for (std::size_t i = 0; i < in.size(); ++i) {
            out += in[i];
            if (in[i] == q && i + 1 < in.size() && in[i + 1] == q)
                ++i;
        }
        return out;
    }
    return std::string(a);
}

std::vector<std::string> splitStartArguments(std::string_view text)
{
    std::vector<std::string> args;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isBlank(text[i]))
            ++i;
        if (i >= text.size())
            break;
        std::size_t b = i;
        if (text[i] == '\'' || text[i] == '"') {
            const char q = text[i++];
            while (i < text.size()) {
                if (text[i] == q) {
                    if (i + 1 < text.size() && text[i + 1] == q) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
        } else {
            while (i < text.size() && !isBlank(text[i]))
                ++i;
        }
        args.push_back(unquoteArgument(text.substr(b, i - b)));
    }
    return args;
}

void Defines::set(const std::string& name, const std::string& value) { m_vars[toUpper(name)] = value; }

std::optional<std::string> Defines::get(const std::string& name) const
{
    auto it = m_vars.find(toUpper(name));
    if (it == m_vars.end())
        return std::nullopt;
    return it->second;
}

bool Defines::erase(const std::string& name) { return m_vars.erase(toUpper(name)) > 0; }

std::string substitute(std::string_view line, char defineChar, Defines& defines, const PromptForValue& prompt,
                       bool* changed, char escapeChar)
{
    std::string out;
    out.reserve(line.size());
    bool any = false;
    std::size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (escapeChar && c == escapeChar && i + 1 < line.size() && line[i + 1] == defineChar) {
            out += defineChar;
            i += 2;
            any = true; // the line differs from what was written
            continue;
        }
        if (c != defineChar) {
            out += c;
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        bool twice = j < line.size() && line[j] == defineChar;
        if (twice)
            ++j;
        std::size_t nameStart = j;
        while (j < line.size() && isNameChar(line[j]))
            ++j;
        if (j == nameStart) { // a lone '&' is text
            out.append(line.substr(i, j - i));
            i = j;
            continue;
        }
        std::string name(line.substr(nameStart, j - nameStart));
        if (j < line.size() && line[j] == '.')
            ++j;
        std::optional<std::string> value = defines.get(name);
        if (!value) {
            value = prompt ? prompt(name) : std::string();
            if (twice)
                defines.set(name, *value);
        }
        out += *value;
        any = true;
        i = j;
    }
    if (changed)
        *changed = any;
    return out;
}

std::vector<std::string> commandWords(std::string_view text)
{
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isBlank(text[i]))
            ++i;
        if (i >= text.size())
            break;
        std::string w;
        if (text[i] == '\'' || text[i] == '"') {
            const char q = text[i++];
            while (i < text.size()) {
                if (text[i] == q) {
                    if (i + 1 < text.size() && text[i + 1] == q) {
                        w += q;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                w += text[i++];
            }
        } else {
            while (i < text.size() && !isBlank(text[i]))
                w += text[i++];
        }
        words.push_back(std::move(w));
    }
    return words;
}

bool matchesAbbrev(std::string_view word, std::string_view full, std::size_t minLen)
{
    if (word.size() < minLen || word.size() > full.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(word[i])) != full[i])
            return false;
    return true;
}

std::string firstWord(std::string_view line)
{
    std::string t = trimBlanks(line);
    std::size_t e = 0;
    while (e < t.size() && !isBlank(t[e]) && t[e] != ';' && t[e] != '(')
        ++e;
    return toUpper(std::string_view(t).substr(0, e));
}

LineKind classifyLine(std::string_view line)
{
    const std::string t = trimBlanks(line);
    if (t.empty())
        return LineKind::Blank;
    if (t == "/")
        return LineKind::RunBuffer;
    if (t.rfind("--", 0) == 0)
        return LineKind::Comment;
    if (t.rfind("/*", 0) == 0)
        return t.find("*/", 2) == std::string::npos ? LineKind::CommentOpen : LineKind::Comment;
    const std::string w = firstWord(t);
    if (matchesAbbrev(w, "REMARK", 3))
        return LineKind::Comment;
    if (t[0] == '(')
        return LineKind::Sql;
    static const char* const sql[] = {"SELECT",  "WITH",     "INSERT",    "UPDATE", "DELETE", "MERGE",    "DROP",
                                      "ALTER",   "TRUNCATE", "GRANT",     "REVOKE", "COMMIT", "ROLLBACK", "SAVEPOINT",
                                      "COMMENT", "ANALYZE",  "EXPLAIN",   "LOCK",   "RENAME", "AUDIT",    "NOAUDIT",
                                      "CALL",    "PURGE",    "FLASHBACK", "VALUES", "REPLACE"};
    for (const char* k : sql)
        if (w == k)
            return LineKind::Sql;
    if (w == "BEGIN" || w == "DECLARE")
        return LineKind::Block;
    if (w == "CREATE") {
        // CREATE [OR REPLACE] [EDITIONABLE ...] PROCEDURE|FUNCTION|PACKAGE|TRIGGER|TYPE ... is a block.
        std::vector<std::string> words = commandWords(toUpper(t));
        for (std::size_t i = 1; i < words.size() && i < 6; ++i) {
            const std::string& x = words[i];
            if (x == "PROCEDURE" || x == "FUNCTION" || x == "PACKAGE" || x == "TRIGGER" || x == "TYPE" ||
                x == "LIBRARY")
                return LineKind::Block;
            if (x != "OR" && x != "REPLACE" && x != "EDITIONABLE" && x != "NONEDITIONABLE" && x != "TEMP" &&
                x != "TEMPORARY")
                break;
        }
        return LineKind::Sql;
    }
    if (w == "SET") {
        // SET TRANSACTION, SET ROLE and SET CONSTRAINTS are SQL; other SETs are SQL*Plus's.
        std::vector<std::string> words = commandWords(toUpper(t));
        if (words.size() > 1 &&
            (words[1] == "TRANSACTION" || words[1] == "ROLE" || words[1] == "CONSTRAINTS" || words[1] == "CONSTRAINT"))
            return LineKind::Sql;
    }
    return LineKind::Command;
}

} // namespace pellix::sqlplus
