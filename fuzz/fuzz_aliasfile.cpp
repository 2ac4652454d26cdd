// tnsnames.ora as the database dialog reads it: any bytes give a list of
// names, each a trimmed piece of one line; inserting them one by one as the
// sorted combo box does keeps the list in order, and the prefix search finds
// every entry by its own text.
#include "FuzzSupport.h"

#include "catalogue/AliasFile.h"

#include <vector>

using namespace pellix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string& path = fuzzsupport::inputFile().set(data, size);
    const std::vector<std::string> aliases = ReadAliasFile(path);
    FUZZ_CHECK(aliases.size() <= size);
    std::vector<std::string> sorted;
    for (const std::string& a : aliases) {
        FUZZ_CHECK(a.size() < kAliasPieceLength);
        FUZZ_CHECK(a.find('(') == std::string::npos);
        FUZZ_CHECK(a.find('\n') == std::string::npos);
        const std::size_t at = InsertAliasSorted(sorted, a);
        FUZZ_CHECK(at < sorted.size() && sorted[at] == a);
    }
    for (std::size_t i = 0; i + 1 < sorted.size(); ++i) {
        FUZZ_CHECK(CompareAliases(sorted[i], sorted[i + 1]) <= 0);
        FUZZ_CHECK(CompareAliases(sorted[i + 1], sorted[i]) >= 0);
    }
    for (const std::string& a : sorted) {
        FUZZ_CHECK(CompareAliases(a, a) == 0);
        const int found = FindAliasPrefix(sorted, a);
        FUZZ_CHECK(found >= 0 && std::size_t(found) < sorted.size());
    }
    // The same bytes typed into the dialog's edit as a prefix.
    const std::string typed(reinterpret_cast<const char*>(data), size < 64 ? size : 64);
    const int hit = FindAliasPrefix(sorted, typed);
    FUZZ_CHECK(hit >= -1 && hit < int(sorted.size()));
    return 0;
}
