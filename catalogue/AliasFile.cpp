#include "catalogue/AliasFile.h"

#include "base/Paths.h"
#include "base/Strings.h"
#include "base/TextReader.h"
#include "catalogue/ClientEnvironment.h"

#include <cstdlib>
#include <cstring>

namespace pellix {

namespace {

char foldAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// Weight of one byte in the word sort: punctuation and controls, then
// digits, then letters (case folded), then bytes past ASCII.
int weight(char ch)
{
    const unsigned char c = static_cast<unsigned char>(foldAscii(ch));
    if (c >= 0x80)
        return 0x300 + c;
    if (c >= 'a' && c <= 'z')
        return 0x200 + c;
    if (c >= '0' && c <= '9')
        return 0x100 + c;
    return c;
}

int compareWeights(std::string_view a, std::string_view b, bool skipHyphens)
{
    std::size_t i = 0, j = 0;
    for (;;) {
        if (skipHyphens) {
            while (i < a.size() && (a[i] == '-' || a[i] == '\''))
                ++i;
            while (j < b.size() && (b[j] == '-' || b[j] == '\''))
                ++j;
        }
        const bool endA = i == a.size(), endB = j == b.size();
        if (endA || endB)
            return endA == endB ? 0 : (endA ? -1 : 1);
        const int wa = weight(a[i]), wb = weight(b[j]);
        if (wa != wb)
            return wa < wb ? -1 : 1;
        ++i;
        ++j;
    }
}

} // namespace

std::string AliasFilePath(const ClientEnvironment& env)
{
    if (const char* tnsAdmin = std::getenv("TNS_ADMIN"))
        return nativePath(std::string(tnsAdmin) + "\\tnsnames.ora");
    return nativePath(env.oracleHome + "\\" + env.networkDirectory + "\\admin\\tnsnames.ora");
}

std::vector<std::string> ReadAliasFile(const std::string& path)
{
    std::vector<std::string> out;
    TextReader reader;
    if (!reader.open(path))
        return out;
    char buf[kAliasPieceLength + 1];
    while (reader.readPiece(buf, sizeof buf) > 0) {
        // The piece ends at an embedded NUL as a C string would.
        std::string_view piece(buf, std::strlen(buf));
        const auto eq = piece.find('=');
        if (eq == std::string_view::npos)
            continue;
        const std::string_view name = trim(piece.substr(0, eq));
        if (name.find('(') != std::string_view::npos)
            continue;
        out.emplace_back(name);
    }
    return out;
}

int CompareAliases(std::string_view a, std::string_view b)
{
    if (int r = compareWeights(a, b, true))
        return r;
    return compareWeights(a, b, false);
}

std::size_t InsertAliasSorted(std::vector<std::string>& list, std::string alias)
{
    std::size_t min = 0, max = list.size();
    while (min != max) {
        const std::size_t mid = (min + max) / 2;
        const int r = CompareAliases(alias, list[mid]);
        if (r == 0) {
            min = max = mid;
            break;
        }
        if (r < 0)
            max = mid;
        else
            min = mid + 1;
    }
    list.insert(list.begin() + std::ptrdiff_t(min), std::move(alias));
    return min;
}

int FindAliasPrefix(const std::vector<std::string>& list, std::string_view prefix)
{
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string& entry = list[i];
        if (entry.size() < prefix.size())
            continue;
        bool match = true;
        for (std::size_t k = 0; k < prefix.size() && match; ++k)
            match = foldAscii(entry[k]) == foldAscii(prefix[k]);
        if (match)
            return int(i);
    }
    return -1;
}

} // namespace pellix
