#include "tools/sqlplus/Tns.h"

#include "base/Paths.h"
#include "base/Strings.h"
#include "catalogue/Registry.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace pellix::sqlplus {

std::optional<std::string> Descriptor::value(std::string_view key) const
{
    for (const auto& [k, v] : values)
        if (k == key)
            return v;
    return std::nullopt;
}

namespace {

bool isFile(const std::string& path)
{
    std::ifstream f(path);
    return f.good();
}

std::string fileIn(const std::string& dir, const char* rest)
{
    std::string d = nativePath(dir);
    while (d.size() > 1 && d.back() == '/')
        d.pop_back();
    return d + rest;
}

std::string homeCandidate(const std::string& home)
{
    for (const char* net : {"/network/admin/tnsnames.ora", "/net80/admin/tnsnames.ora"}) {
        std::string p = fileIn(home, net);
        if (isFile(p))
            return p;
    }
    return {};
}

// Parses tnsnames text: comments removed, then entries of the form
// names = value, where value is a parenthesised tree.
class Parser {
public:
    explicit Parser(std::string text) : m_t(std::move(text)) {}

    std::optional<Descriptor> find(const std::string& alias)
    {
        const std::string want = toUpper(trim(alias));
        while (skipSpace(), m_i < m_t.size()) {
            std::vector<std::string> names;
            // Alias list up to '='.
            std::string cur;
            while (m_i < m_t.size() && m_t[m_i] != '=' && m_t[m_i] != '(' && m_t[m_i] != ')') {
                if (m_t[m_i] == ',') {
                    names.emplace_back(trim(cur));
                    cur.clear();
                } else {
                    cur += m_t[m_i];
                }
                ++m_i;
            }
            names.emplace_back(trim(cur));
            if (m_i >= m_t.size())
                break;
            if (m_t[m_i] != '=') {
                ++m_i; // stray parenthesis: resynchronise on the next character
                continue;
            }
            ++m_i;
            Descriptor d;
            skipSpace();
            if (m_i < m_t.size() && m_t[m_i] == '(') {
                while (skipSpace(), m_i < m_t.size() && m_t[m_i] == '(')
                    group(d, 0);
            } else {
                readBare();
            }
            for (const std::string& n : names)
                if (!n.empty() && toUpper(n) == want)
                    return d;
        }
        return std::nullopt;
    }

private:
    void skipSpace()
    {
        while (m_i < m_t.size() && std::isspace(static_cast<unsigned char>(m_t[m_i])))
            ++m_i;
    }

    std::string readBare()
    {
        std::string v;
        while (m_i < m_t.size() && m_t[m_i] != '(' && m_t[m_i] != ')' && m_t[m_i] != '\n')
            v += m_t[m_i++];
        return std::string(trim(v));
    }

    // At '(': (KEY = value) or (KEY = (..)(..)).
    void group(Descriptor& d, int depth)
    {
        ++m_i; // '('
        std::string key;
        while (m_i < m_t.size() && m_t[m_i] != '=' && m_t[m_i] != '(' && m_t[m_i] != ')')
            key += m_t[m_i++];
        key = toUpper(trim(key));
        if (m_i < m_t.size() && m_t[m_i] == '=') {
            ++m_i;
            skipSpace();
            if (m_i < m_t.size() && m_t[m_i] == '(') {
                while (skipSpace(), m_i < m_t.size() && m_t[m_i] == '(') {
                    if (depth > 64) // absurd nesting: skip the rest rather than recurse without end
                        return;
                    group(d, depth + 1);
                }
            } else {
                std::string v;
                while (m_i < m_t.size() && m_t[m_i] != ')' && m_t[m_i] != '(')
                    v += m_t[m_i++];
                d.values.emplace_back(key, std::string(trim(v)));
            }
        }
        skipSpace();
        if (m_i < m_t.size() && m_t[m_i] == ')')
            ++m_i;
    }

    std::string m_t;
    std::size_t m_i = 0;
};

std::string stripComments(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    bool comment = false;
    for (char c : text) {
        if (c == '\n')
            comment = false;
        else if (c == '#')
            comment = true;
        if (!comment)
            out += c;
    }
    return out;
}

} // namespace

std::string findTnsNames(const std::string& ownHome)
{
    if (const char* tns = std::getenv("TNS_ADMIN"))
        return isFile(fileIn(tns, "/tnsnames.ora")) ? fileIn(tns, "/tnsnames.ora") : std::string();
    if (const char* home = std::getenv("ORACLE_HOME"))
        return homeCandidate(home);
    if (!ownHome.empty()) {
        std::string p = homeCandidate(ownHome);
        if (!p.empty())
            return p;
    }
    RegistryFile reg;
    reg.load(registryFilePath());
    if (auto home = reg.queryValue("ORACLE_HOME"))
        return homeCandidate(*home);
    return {};
}

std::optional<Descriptor> resolveAlias(const std::string& tnsText, const std::string& alias)
{
    if (trim(alias).empty())
        return std::nullopt;
    Parser p(stripComments(tnsText));
    return p.find(alias);
}

std::optional<Descriptor> resolveAliasInFile(const std::string& tnsPath, const std::string& alias)
{
    std::ifstream f(tnsPath, std::ios::binary);
    if (!f)
        return std::nullopt;
    std::ostringstream ss;
    ss << f.rdbuf();
    auto d = resolveAlias(ss.str(), alias);
    if (d) {
        std::string dir = tnsPath;
        auto slash = dir.find_last_of('/');
        d->baseDir = slash == std::string::npos ? std::string(".") : dir.substr(0, slash == 0 ? 1 : slash);
    }
    return d;
}

} // namespace pellix::sqlplus
