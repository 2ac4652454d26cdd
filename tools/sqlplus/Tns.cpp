/*
 * Turns Oracle-style connect identifiers into Descriptor trees of key/value leaves. Network files
 * are read by readNetFile within size and line limits, stripped of comments, and handed to Parser,
 * which yields one entry at a time. IncludeWalker follows IFILE entries depth first and refuses
 * cycles, deep nesting and too many files. resolveConnectIdentifier takes a literal descriptor as
 * written; otherwise it tries the sqlnet.ora naming methods in order: a tnsnames alias lookup,
 * with the default domain tried first, or an EZCONNECT string built into a TCP descriptor. The
 * two-argument overload finds both files and gathers every problem into the result.
 */
#include "tools/sqlplus/Tns.h"

#include "base/Paths.h"
#include "base/Strings.h"
#include "catalogue/Registry.h"
#include "tools/sqlplus/Script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace pellix::sqlplus {

// Returns the first leaf with this key in insertion order. The match is exact, which works because
// group upper-cases keys while parsing.
std::optional<std::string> Descriptor::value(std::string_view key) const
{
    for (const auto& [k, v] : values)
        if (k == key)
            return v;
    return std::nullopt;
}

// Keeps only the chosen address: its leaves come first in values and the common leaves follow, so
// value() prefers the address's own setting. An index out of range leaves no addresses and only
// the common leaves.
Descriptor Descriptor::forAddress(std::size_t index) const
{
    Descriptor d;
    d.baseDir = baseDir;
    if (index < addresses.size())
        d.addresses.push_back(addresses[index]);
    d.values = d.addresses.empty() ? Leaves() : d.addresses.front();
    d.values.insert(d.values.end(), common.begin(), common.end());
    d.common = common;
    return d;
}

namespace {

bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string trim(std::string_view s) { return trimBlanks(s); }
std::string upper(std::string_view s) { return toUpper(s); }

bool isQuote(char c) { return c == '"' || c == '\''; }

// A value written in quotes loses them; what the quotes hold stays as is.
std::string unquote(std::string s)
{
    // Only a matching pair is removed: 'x' becomes x, while 'x" and a lone quote stay as they are.
    if (s.size() >= 2 && isQuote(s.front()) && s.back() == s.front())
        return s.substr(1, s.size() - 2);
    return s;
}

// The end (one past the closing quote) of a quoted run starting at `at`, or
// npos when the quote is not closed on its line: a lone apostrophe is text.
std::size_t quotedRunEnd(std::string_view t, std::size_t at)
{
    // For t = "a 'b' c" and at = 2, the closing quote is at 4, so the result is 5.
    for (std::size_t i = at + 1; i < t.size(); ++i) {
        if (t[i] == '\n')
            return std::string_view::npos;
        if (t[i] == t[at])
            return i + 1;
    }
    return std::string_view::npos;
}

// "/etc/x.ora" gives "/etc", "/x.ora" gives "/", and "x.ora" gives ".".
std::string folderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

bool exists(const std::string& path)
{
    // Only a look at the directory entry: opening a FIFO here would block.
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && ::access(path.c_str(), R_OK) == 0;
}

// Trailing slashes are dropped, so "/opt/tns//" and "x.ora" give "/opt/tns/x.ora".
std::string fileIn(const std::string& dir, const std::string& name)
{
    std::string d = nativePath(dir);
    while (d.size() > 1 && d.back() == '/')
        d.pop_back();
    return d + "/" + name;
}

// The first of network/admin and net80/admin that holds a readable entry of this name, or empty
// when neither does.
std::string homeCandidate(const std::string& home, const char* name)
{
    for (const char* net : {"network/admin/", "net80/admin/"}) {
        std::string p = fileIn(home, std::string(net) + name);
        if (exists(p))
            return p;
    }
    return {};
}

// Comments run from '#' to the end of the line, except inside a quoted
// value (a quote right after '=' or ',' that closes on the same line).
std::string stripComments(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    // Starting as '\n' means a quote at the start of the text opens no value. Quotes count only
    // after '=' or ',', so an apostrophe inside a name cannot hide a later '#'.
    char lastSolid = '\n';
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (isQuote(c) && (lastSolid == '=' || lastSolid == ',')) {
            const std::size_t end = quotedRunEnd(text, i);
            if (end != std::string_view::npos) {
                out.append(text.substr(i, end - i));
                i = end;
                // Setting lastSolid to the quote means a quote directly after this run does not
                // open another protected value.
                lastSolid = c;
                continue;
            }
        }
        if (c == '#') {
            // The newline itself is kept, so line ends still bound the bare values that readBare
            // reads.
            while (i < text.size() && text[i] != '\n')
                ++i;
            continue;
        }
        if (!isSpace(c))
            lastSolid = c;
        out += c;
        ++i;
    }
    return out;
}

// One `names = value` entry of a tnsnames.ora or sqlnet.ora file.
struct Entry {
    std::vector<std::string> names; // as written, trimmed
    Descriptor descriptor;          // the value's leaves when it is parenthesised
    std::string raw;                // the value's text, trimmed
};

// Parses comment-free tnsnames text: entries of the form names = value,
// where value is a parenthesised tree or a bare word. Forgiving the way the
// Oracle client is: a group that is not closed ends where the next key
// begins, and stray parentheses are skipped.
class Parser {
public:
    // The parser owns its copy of the text; next() and descriptor() advance the same cursor m_i.
    explicit Parser(std::string text) : m_t(std::move(text)) {}

    // The next entry, read only when asked, so a lookup stops at its match.
    bool next(Entry& e)
    {
        // Names are everything before '=' or a parenthesis, split at commas, so "a, b = (...)"
        // yields the names a and b for one value.
        while (skipSpace(), m_i < m_t.size()) {
            e = Entry();
            std::string cur;
            while (m_i < m_t.size() && m_t[m_i] != '=' && m_t[m_i] != '(' && m_t[m_i] != ')') {
                if (m_t[m_i] == ',') {
                    e.names.push_back(trim(cur));
                    cur.clear();
                } else {
                    cur += m_t[m_i];
                }
                ++m_i;
            }
            e.names.push_back(trim(cur));
            // Text with no '=' after it ends the parse; that last name is left unused.
            if (m_i >= m_t.size())
                break;
            if (m_t[m_i] != '=') {
                ++m_i; // stray parenthesis: resynchronise on the next character
                continue;
            }
            ++m_i;
            skipBlanks();
            const std::size_t begin = m_i;
            if (valueIsGroup())
                groups(e.descriptor);
            else
                readBare();
            // raw is the value's source text, which IFILE paths and sqlnet settings are read from.
            e.raw = trim(std::string_view(m_t).substr(begin, m_i - begin));
            return true;
        }
        return false;
    }

    // The whole text as one value: "(DESCRIPTION = ...)".
    std::optional<Descriptor> descriptor()
    {
        // The tree must start at the first solid character and run to the end of the text;
        // trailing text, or a tree without leaves, gives nullopt.
        Descriptor d;
        skipSpace();
        if (m_i >= m_t.size() || m_t[m_i] != '(')
            return std::nullopt;
        groups(d);
        skipSpace();
        if (m_i != m_t.size() || d.values.empty())
            return std::nullopt;
        return d;
    }

private:
    void skipSpace()
    {
        while (m_i < m_t.size() && isSpace(m_t[m_i]))
            ++m_i;
    }

    // Stops at a newline, so a bare value never takes in the line below it.
    void skipBlanks()
    {
        while (m_i < m_t.size() && m_t[m_i] != '\n' && isSpace(m_t[m_i]))
            ++m_i;
    }

    // After '=': a '(' on this line or the next lines starts a tree; an
    // empty rest of line is an empty bare value (not the next entry's name).
    bool valueIsGroup()
    {
        // The look-ahead crosses newlines, but m_i moves only when a '(' is found, so "A ="
        // followed by "B = x" gives A an empty bare value and B stays the next entry.
        std::size_t j = m_i;
        while (j < m_t.size() && isSpace(m_t[j]))
            ++j;
        if (j < m_t.size() && m_t[j] == '(') {
            m_i = j;
            return true;
        }
        return false;
    }

    void groups(Descriptor& d)
    {
        // Top-level siblings such as "(A=1)(B=2)" all go into the same descriptor.
        while (skipSpace(), m_i < m_t.size() && m_t[m_i] == '(')
            group(d, 0, false);
    }

    // A value up to the next parenthesis (or the end of the line for a bare
    // top-level value); a quoted run may hold parentheses.
    std::string readValue(bool stopAtLineEnd)
    {
        std::string v;
        skipBlanks();
        // A leading quoted run is copied whole, so parentheses inside it do not end the value;
        // "'a(b)'" yields a(b).
        if (m_i < m_t.size() && isQuote(m_t[m_i])) {
            const std::size_t end = quotedRunEnd(m_t, m_i);
            if (end != std::string::npos) {
                v.assign(m_t, m_i, end - m_i);
                m_i = end;
            }
        }
        while (m_i < m_t.size() && m_t[m_i] != '(' && m_t[m_i] != ')' && !(stopAtLineEnd && m_t[m_i] == '\n'))
            v += m_t[m_i++];
        return unquote(trim(v));
    }

    std::string readBare() { return readValue(true); }

    // At '(': (KEY = value) or (KEY = (..)(..)). Leaves inside an ADDRESS
    // also go to that address's own list.
    void group(Descriptor& d, int depth, bool inAddress)
    {
        ++m_i; // '('
        std::string key;
        while (m_i < m_t.size() && m_t[m_i] != '=' && m_t[m_i] != '(' && m_t[m_i] != ')')
            key += m_t[m_i++];
        // Keys are upper-cased here, so every lookup on a descriptor uses upper-case keys.
        key = upper(trim(key));
        if (m_i < m_t.size() && m_t[m_i] == '=') {
            ++m_i;
            skipSpace();
            if (m_i < m_t.size() && m_t[m_i] == '(') {
                // Only an ADDRESS outside any address opens a new list; groups nested inside one
                // add to that same list. ADDRESS_LIST does not count as ADDRESS, so each ADDRESS
                // inside it opens its own list.
                const bool address = !inAddress && key == "ADDRESS";
                if (address)
                    d.addresses.emplace_back();
                while (skipSpace(), m_i < m_t.size() && m_t[m_i] == '(') {
                    if (depth > 64) // absurd nesting: skip the rest rather than recurse without end
                        return;
                    group(d, depth + 1, inAddress || address);
                }
            } else {
                std::string v = readValue(false);
                // Every leaf goes into values in reading order, and also into the current address
                // or into common. inAddress is only true after an address has been added, so
                // back() has an element.
                d.values.emplace_back(key, v);
                (inAddress ? d.addresses.back() : d.common).emplace_back(key, std::move(v));
            }
        }
        // The closing parenthesis is optional: an unclosed group ends where the next '(' or the
        // end of the text begins.
        skipSpace();
        if (m_i < m_t.size() && m_t[m_i] == ')')
            ++m_i;
    }

    std::string m_t;
    std::size_t m_i = 0;
};

// Case-insensitive comparison; the size check first skips upper-casing for names that cannot
// match.
bool sameName(const std::string& a, const std::string& b) { return a.size() == b.size() && upper(a) == upper(b); }

bool isIfile(const Entry& e) { return e.names.size() == 1 && sameName(e.names[0], "IFILE"); }

// Looks an alias up through a file and its IFILEs, depth first, so the
// first entry of a name in reading order wins.
class IncludeWalker {
public:
    // problems may be null, in which case every problem is dropped.
    IncludeWalker(std::string want, std::vector<std::string>* problems) : m_want(std::move(want)), m_problems(problems)
    {
    }

    std::optional<Descriptor> find(const std::string& path, int depth)
    {
        char real[PATH_MAX];
        // The real path is used for cycle checks, so one file reached by two spellings is still
        // caught; when realpath fails, the path as given is used.
        const std::string canonical = ::realpath(path.c_str(), real) ? std::string(real) : path;
        // m_open is empty on the outermost call, so a match here is always a nested include.
        if (std::find(m_open.begin(), m_open.end(), canonical) != m_open.end()) {
            problem(m_open.back() + ": IFILE " + path + " refused: it includes itself (a cycle)");
            return std::nullopt;
        }
        if (depth > kMaxIfileDepth) {
            problem(m_open.back() + ": IFILE " + path + " refused: includes nest deeper than " +
                    std::to_string(kMaxIfileDepth) + " levels");
            return std::nullopt;
        }
        // Counts every file attempted over the whole walk, not just the current chain.
        if (++m_files > kMaxIfileCount) {
            problem(path + ": refused: more than " + std::to_string(kMaxIfileCount) + " files included");
            return std::nullopt;
        }
        std::string text, error;
        if (!readNetFile(path, text, error)) {
            problem(path + ": " + error);
            return std::nullopt;
        }
        // Pushed only after a successful read and popped before returning, so m_open is always the
        // current chain of includes.
        m_open.push_back(canonical);
        std::optional<Descriptor> found;
        const std::string dir = folderOf(path);
        Parser parser(stripComments(text));
        // The loop ends at the first match, including one found inside an included file, so
        // reading order decides precedence.
        for (Entry e; !found && parser.next(e);) {
            if (isIfile(e)) {
                // An empty or parenthesised IFILE value names no file and is skipped.
                if (e.raw.empty() || e.raw[0] == '(')
                    continue;
                std::string target = nativePath(unquote(e.raw));
                if (target.empty())
                    continue;
                // A relative path is taken from the folder of the file that includes it.
                if (target.front() != '/')
                    target = dir + "/" + target;
                found = find(target, depth + 1);
            } else if (std::any_of(e.names.begin(), e.names.end(),
                                   [&](const std::string& n) { return !n.empty() && sameName(n, m_want); })) {
                found = std::move(e.descriptor);
                // baseDir is the folder of the file that defined the alias, which may be an
                // included file.
                found->baseDir = dir;
            }
        }
        m_open.pop_back();
        return found;
    }

private:
    void problem(const std::string& line)
    {
        // Duplicates are kept out because one walk per wanted name can write the same problem into
        // one list.
        if (m_problems && std::find(m_problems->begin(), m_problems->end(), line) == m_problems->end())
            m_problems->push_back(line);
    }

    std::string m_want;
    std::vector<std::string>* m_problems;
    std::vector<std::string> m_open; // the files being read, outermost first
    int m_files = 0;
};

bool allDigits(std::string_view s)
{
    // An empty string does not count as digits.
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Builds one TCP address, adding PORT only when given, with the service and instance as common
// leaves; values is laid out as the address followed by the common leaves, the same as forAddress.
Descriptor tcpDescriptor(const std::string& host, const std::string& port, const std::string& service,
                         const std::string& instance)
{
    Descriptor d;
    Descriptor::Leaves address{{"PROTOCOL", "TCP"}, {"HOST", host}};
    if (!port.empty())
        address.emplace_back("PORT", port);
    d.addresses.push_back(address);
    if (!service.empty())
        d.common.emplace_back("SERVICE_NAME", service);
    if (!instance.empty())
        d.common.emplace_back("INSTANCE_NAME", instance);
    d.values = address;
    d.values.insert(d.values.end(), d.common.begin(), d.common.end());
    return d;
}

} // namespace

// A set TNS_ADMIN is final: the file there, or empty even when others exist. A set ORACLE_HOME is
// likewise final. Otherwise the program's own home is tried, then the registry's ORACLE_HOME.
std::string findNetFile(const std::string& ownHome, const char* name)
{
    if (const char* tns = std::getenv("TNS_ADMIN"))
        return exists(fileIn(tns, name)) ? fileIn(tns, name) : std::string();
    if (const char* home = std::getenv("ORACLE_HOME"))
        return homeCandidate(home, name);
    if (!ownHome.empty()) {
        std::string p = homeCandidate(ownHome, name);
        if (!p.empty())
            return p;
    }
    RegistryFile reg;
    reg.load(registryFilePath());
    if (auto home = reg.queryValue("ORACLE_HOME"))
        return homeCandidate(*home, name);
    return {};
}

std::string findTnsNames(const std::string& ownHome) { return findNetFile(ownHome, "tnsnames.ora"); }

bool readNetFile(const std::string& path, std::string& text, std::string& error)
{
    text.clear();
    // Non-blocking, so a FIFO without a writer cannot hold the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat st {};
    // Only a regular file is read, and its size is checked before reading; the read loop checks
    // again in case the file grows.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (!ok)
        error = "not a regular file";
    else if (static_cast<unsigned long long>(st.st_size) > kMaxNetFileSize)
        ok = false;
    char buf[16384];
    while (ok) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = std::strerror(errno);
            ok = false;
        } else if (n == 0) {
            break;
        } else if (text.size() + static_cast<std::size_t>(n) > kMaxNetFileSize) {
            ok = false; // grew while being read
        } else {
            text.append(buf, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    // Only the size checks fail with error still empty, so they get the limit message here.
    if (!ok && error.empty())
        error = "larger than " + std::to_string(kMaxNetFileSize) + " bytes";
    // Each line's length is measured without its '\n'. The loop runs while start <= size, so the
    // last line is checked too, even an empty one after a final newline.
    std::size_t line = 1, start = 0;
    while (ok && start <= text.size()) {
        std::size_t lf = text.find('\n', start);
        if (lf == std::string::npos)
            lf = text.size();
        if (lf - start > kMaxNetLineLength) {
            error =
                "line " + std::to_string(line) + " longer than " + std::to_string(kMaxNetLineLength) + " characters";
            ok = false;
        }
        start = lf + 1;
        ++line;
    }
    if (!ok)
        text.clear();
    return ok;
}

// Searches one text without following includes; IFILE entries are passed over, and the first entry
// carrying the name wins.
std::optional<Descriptor> resolveAlias(const std::string& tnsText, const std::string& alias)
{
    const std::string want = trim(alias);
    if (want.empty())
        return std::nullopt;
    Parser parser(stripComments(tnsText));
    for (Entry e; parser.next(e);)
        for (const std::string& n : isIfile(e) ? std::vector<std::string>() : e.names)
            if (!n.empty() && sameName(n, want))
                return std::move(e.descriptor);
    return std::nullopt;
}

std::optional<Descriptor> resolveAliasInFile(const std::string& tnsPath, const std::string& alias,
                                             std::vector<std::string>* problems)
{
    const std::string want = trim(alias);
    // IFILE itself is refused, since entries of that name are includes rather than aliases.
    if (want.empty() || sameName(want, "IFILE"))
        return std::nullopt;
    return IncludeWalker(want, problems).find(tnsPath, 0);
}

// A pre-scan balances parentheses outside quoted runs: "(A=(B=1)" ends at depth 1 and ")(" goes
// below zero, so both give nullopt.
std::optional<Descriptor> parseDescriptor(const std::string& text)
{
    if (text.size() > kMaxNetFileSize)
        return std::nullopt;
    // Typed by hand on a command line: only a complete tree is taken, not
    // what the forgiving file reading would make of a cut-off one.
    long depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A closed quoted run is jumped over, so parentheses inside it are not counted.
        if (isQuote(text[i]) && quotedRunEnd(text, i) != std::string::npos)
            i = quotedRunEnd(text, i) - 1;
        else if (text[i] == '(')
            ++depth;
        else if (text[i] == ')' && --depth < 0)
            return std::nullopt;
    }
    if (depth != 0)
        return std::nullopt;
    return Parser(text).descriptor();
}

// Accepts [//]host[:port][/service[:server][/instance]] with no blanks, parentheses, '=', '@',
// quotes or control characters anywhere.
std::optional<Descriptor> parseEzConnect(const std::string& textIn)
{
    std::string_view s = textIn;
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back()))
        s.remove_suffix(1);
    const bool slashes = s.substr(0, 2) == "//";
    if (slashes)
        s.remove_prefix(2);
    if (s.empty() || std::any_of(s.begin(), s.end(), [](char c) {
            return isSpace(c) || c == '(' || c == ')' || c == '=' || c == '@' || c == '"' || c == '\'' ||
                   static_cast<unsigned char>(c) < 0x20;
        }))
        return std::nullopt;
    std::string host;
    std::size_t i = 0;
    // A bracketed host, as in "[::1]:1521/orcl", gives the host ::1; empty brackets, or anything
    // but ':' or '/' after the bracket, are rejected.
    if (s[0] == '[') {
        const std::size_t close = s.find(']');
        if (close == std::string_view::npos || close == 1)
            return std::nullopt;
        host = std::string(s.substr(1, close - 1));
        i = close + 1;
        if (i < s.size() && s[i] != ':' && s[i] != '/')
            return std::nullopt;
    } else {
        while (i < s.size() && s[i] != ':' && s[i] != '/')
            ++i;
        host = std::string(s.substr(0, i));
    }
    if (host.empty())
        return std::nullopt;
    std::string port, service, instance;
    bool given = false;
    if (i < s.size() && s[i] == ':') {
        const std::size_t b = ++i;
        while (i < s.size() && s[i] != '/')
            ++i;
        port = std::string(s.substr(b, i - b));
        // Up to five digits, tested before stol so it cannot overflow, with a value between 1 and
        // 65535.
        if (!allDigits(port) || port.size() > 5 || std::stol(port) < 1 || std::stol(port) > 65535)
            return std::nullopt;
        given = true;
    }
    if (i < s.size() && s[i] == '/') {
        std::string_view rest = s.substr(i + 1);
        // service[:server][/instance]
        const std::size_t slash = rest.find('/');
        if (slash != std::string_view::npos) {
            instance = std::string(rest.substr(slash + 1));
            rest = rest.substr(0, slash);
            if (instance.empty() || instance.find('/') != std::string::npos)
                return std::nullopt;
        }
        const std::size_t colon = rest.find(':');
        if (colon != std::string_view::npos) {
            const std::string server = upper(std::string(rest.substr(colon + 1)));
            if (server != "DEDICATED" && server != "SHARED" && server != "POOLED")
                return std::nullopt;
            rest = rest.substr(0, colon);
        }
        service = std::string(rest);
        if (service.empty())
            return std::nullopt;
        given = true;
    }
    if (i < s.size() && s[i] != ':' && s[i] != '/')
        return std::nullopt;
    // A bare word such as orcl, with no port, service or leading "//", is left to be treated as an
    // alias; "//orcl" is taken as a host.
    if (!given && !slashes)
        return std::nullopt;
    return tcpDescriptor(host, port, service, instance);
}

// Only the first occurrence of each setting counts. Leading dots are stripped from the domain, so
// "..example" becomes example, and a domain holding parentheses, '=' or blanks is ignored.
NetNaming parseSqlNet(const std::string& text)
{
    NetNaming n;
    bool domainSeen = false, pathSeen = false;
    Parser parser(stripComments(text));
    for (Entry e; parser.next(e);) {
        if (e.names.size() != 1)
            continue;
        if (!domainSeen && sameName(e.names[0], "NAMES.DEFAULT_DOMAIN")) {
            domainSeen = true;
            std::string d = unquote(e.raw);
            while (!d.empty() && d.front() == '.')
                d.erase(d.begin());
            if (d.find_first_of("()= \t\r\n") == std::string::npos)
                n.defaultDomain = d;
        } else if (!pathSeen && sameName(e.names[0], "NAMES.DIRECTORY_PATH")) {
            pathSeen = true;
            std::vector<std::string> methods;
            std::string cur;
            // The appended comma ends the last method: "(TNSNAMES, EZCONNECT)" gives TNSNAMES then
            // EZCONNECT. An empty list keeps the NetNaming default.
            for (char c : e.raw + ",") {
                if (c == '(' || c == ')' || c == ',' || isSpace(c)) {
                    if (!cur.empty())
                        methods.push_back(upper(cur));
                    cur.clear();
                } else {
                    cur += c;
                }
            }
            if (!methods.empty())
                n.directoryPath = methods;
        }
    }
    return n;
}

Resolution resolveConnectIdentifier(const std::string& identifier, const std::string& tnsPath, const NetNaming& naming)
{
    Resolution r;
    const std::string id = trim(identifier);
    if (id.empty())
        return r;
    // A literal descriptor is never looked up any other way; its baseDir is the tnsnames folder
    // when one is known.
    if (id[0] == '(') {
        r.descriptor = parseDescriptor(id);
        if (r.descriptor) {
            r.by = ResolvedBy::Descriptor;
            if (!tnsPath.empty())
                r.descriptor->baseDir = folderOf(tnsPath);
        }
        return r;
    }
    // Methods run in order and any other name is skipped; problems from every attempt build up in
    // r.problems.
    for (const std::string& method : naming.directoryPath) {
        if (method == "TNSNAMES" && !tnsPath.empty()) {
            std::vector<std::string> wants;
            // With the domain example.com, orcl is tried as orcl.example.com and then as orcl; a
            // name that already has a dot is tried only as written.
            if (!naming.defaultDomain.empty() && id.find('.') == std::string::npos)
                wants.push_back(id + "." + naming.defaultDomain);
            wants.push_back(id);
            for (const std::string& w : wants) {
                r.descriptor = resolveAliasInFile(tnsPath, w, &r.problems);
                if (r.descriptor) {
                    r.by = ResolvedBy::TnsNames;
                    return r;
                }
            }
        } else if (method == "EZCONNECT") {
            r.descriptor = parseEzConnect(id);
            if (r.descriptor) {
                r.by = ResolvedBy::EzConnect;
                return r;
            }
        }
    }
    return r;
}

Resolution resolveConnectIdentifier(const std::string& identifier, const std::string& ownHome)
{
    NetNaming naming;
    std::vector<std::string> problems;
    const std::string sqlnet = findNetFile(ownHome, "sqlnet.ora");
    if (!sqlnet.empty()) {
        std::string text, error;
        if (readNetFile(sqlnet, text, error))
            naming = parseSqlNet(text);
        else
            problems.push_back(sqlnet + ": " + error);
    }
    Resolution r = resolveConnectIdentifier(identifier, findNetFile(ownHome, "tnsnames.ora"), naming);
    // Problems reading sqlnet.ora come before those from the lookup.
    r.problems.insert(r.problems.begin(), problems.begin(), problems.end());
    return r;
}

const char* connectIdentifierHelp()
{
    return "Connect identifiers (user/password@identifier, CONNECT, TWO_TASK):\n"
           "  1. (DESCRIPTION = ...)        a whole descriptor, used as written.\n"
           "  2. The naming methods of NAMES.DIRECTORY_PATH in sqlnet.ora, in order\n"
           "     (TNSNAMES, EZCONNECT when it is not set; others are skipped):\n"
           "     TNSNAMES   the alias in tnsnames.ora; the first entry of a name wins,\n"
           "                IFILE = path includes another file (relative to the\n"
           "                including one, 8 levels deep at most, cycles refused).\n"
           "                With NAMES.DEFAULT_DOMAIN, a name without '.' is looked\n"
           "                up with the domain appended first, then as written.\n"
           "     EZCONNECT  [//]host[:port][/service_name], with a port or a service\n"
           "                (a bare word is an alias); PostgreSQL's port 5432 when none.\n"
           "  tnsnames.ora and sqlnet.ora are looked up each on its own: $TNS_ADMIN (only\n"
           "  there when set), else $ORACLE_HOME/network/admin, then net80/admin, else\n"
           "  the same folders of this program's own home, else of the registry's home.\n"
           "  Several addresses are tried in order until one answers (FAILOVER = off:\n"
           "  the first only; LOAD_BALANCE = on: in random order), each within\n"
           "  CONNECT_TIMEOUT seconds (5). PROTOCOL picks the engine: TCP is PostgreSQL,\n"
           "  SQLITE a database file. STATEMENT_TIMEOUT = s bounds each statement.\n";
}

} // namespace pellix::sqlplus
