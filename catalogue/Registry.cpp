#include "catalogue/Registry.h"

#include "base/Strings.h"

#include <cstdlib>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pellix {

namespace {

constexpr const char* kOracleKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\ORACLE";
// A registry file is a few lines; anything far larger is not one of ours.
constexpr std::size_t kMaxRegistryFile = 16 * 1024 * 1024;

bool readWholeFile(const std::string& path, std::string& out)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || std::size_t(st.st_size) > kMaxRegistryFile) {
        ::close(fd);
        return false;
    }
    out.clear();
    char buf[8192];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        out.append(buf, std::size_t(n));
        if (out.size() > kMaxRegistryFile)
            break;
    }
    ::close(fd);
    return true;
}

void appendUtf8(std::string& out, unsigned cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// regedit writes version 5 exports as UTF-16LE with a byte-order mark.
std::string decodeUtf16le(const std::string& raw)
{
    std::string out;
    out.reserve(raw.size() / 2);
    for (std::size_t i = 2; i + 1 < raw.size(); i += 2) {
        unsigned u =
            unsigned(static_cast<unsigned char>(raw[i])) | (unsigned(static_cast<unsigned char>(raw[i + 1])) << 8);
        if (u >= 0xD800 && u < 0xDC00 && i + 3 < raw.size()) {
            unsigned lo = unsigned(static_cast<unsigned char>(raw[i + 2])) |
                          (unsigned(static_cast<unsigned char>(raw[i + 3])) << 8);
            if (lo >= 0xDC00 && lo < 0xE000) {
                appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
                i += 2;
                continue;
            }
        }
        if (u >= 0xD800 && u < 0xE000)
            u = 0xFFFD;
        appendUtf8(out, u);
    }
    return out;
}

// Reads a quoted .reg string starting at s[pos] == '"'; advances pos past
// the closing quote. Returns false on an unterminated string.
bool readQuoted(const std::string& s, std::size_t& pos, std::string& out)
{
    out.clear();
    ++pos;
    while (pos < s.size()) {
        char c = s[pos++];
        if (c == '"')
            return true;
        if (c == '\\' && pos < s.size()) {
            out += s[pos++];
            continue;
        }
        out += c;
    }
    return false;
}

} // namespace

std::string registryFilePath()
{
    const char* env = std::getenv("PELLIX_REGISTRY");
    if (env && *env)
        return env;
    return "/etc/pellix/registry.reg";
}

bool RegistryFile::load(const std::string& path)
{
    m_hasKey = false;
    m_values.clear();
    std::string raw;
    if (!readWholeFile(path, raw))
        return false;
    std::string text;
    if (raw.size() >= 2 && static_cast<unsigned char>(raw[0]) == 0xFF && static_cast<unsigned char>(raw[1]) == 0xFE)
        text = decodeUtf16le(raw);
    else if (raw.size() >= 3 && raw.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text = raw.substr(3);
    else
        text = std::move(raw);

    bool inKey = false;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t nl = text.find('\n', start);
        const std::size_t end = nl == std::string::npos ? text.size() : nl;
        std::string line(trim(std::string_view(text).substr(start, end - start)));
        start = nl == std::string::npos ? text.size() + 1 : nl + 1;
        if (line.empty() || line[0] == ';')
            continue;
        if (line[0] == '[') {
            std::size_t close = line.rfind(']');
            std::string key = line.substr(1, close == std::string::npos ? std::string::npos : close - 1);
            // A "[-KEY]" line deletes a key; it never opens one.
            inKey = strcasecmp(key.c_str(), kOracleKey) == 0;
            if (inKey)
                m_hasKey = true;
            continue;
        }
        if (!inKey || line[0] != '"')
            continue;
        std::size_t pos = 0;
        std::string name;
        if (!readQuoted(line, pos, name))
            continue;
        while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t'))
            ++pos;
        if (pos >= line.size() || line[pos] != '=')
            continue;
        ++pos;
        while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t'))
            ++pos;
        // Only string values are read; dword:, hex: and deletions ("-") are not strings.
        if (pos >= line.size() || line[pos] != '"')
            continue;
        std::string value;
        if (!readQuoted(line, pos, value))
            continue;
        bool replaced = false;
        for (auto& [n, v] : m_values) {
            if (strcasecmp(n.c_str(), name.c_str()) == 0) {
                v = value;
                replaced = true;
            }
        }
        if (!replaced)
            m_values.emplace_back(std::move(name), std::move(value));
    }
    return true;
}

std::optional<std::string> RegistryFile::queryValue(const std::string& name, std::size_t bufferSize) const
{
    if (!m_hasKey)
        return std::nullopt;
    for (const auto& [n, v] : m_values) {
        // Registry value names are case-insensitive.
        if (strcasecmp(n.c_str(), name.c_str()) == 0) {
            if (v.size() + 1 > bufferSize)
                return std::nullopt;
            return v;
        }
    }
    return std::nullopt;
}

} // namespace pellix
