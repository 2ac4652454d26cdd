// The SQLite engine's rewrite of Oracle words and literals (SYSDATE, MINUS,
// GREATEST, SERIAL#, division, q-quoted literals): any statement text is
// rewritten without a crash, every output character maps back to a place in
// the input, and text without letters, quotes or slashes comes back as it is.
#include "FuzzSupport.h"

#include "tools/sqlplus/SqliteEngine.h"

#include <cctype>
#include <string>
#include <vector>

using namespace pellix::sqlplus;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size > 20000)
        return 0;
    const std::string sql(reinterpret_cast<const char*>(data), size);
    std::vector<long> origin;
    const std::string out = rewriteOracleWords(sql, &origin);
    FUZZ_CHECK(origin.size() == out.size());
    for (long at : origin)
        FUZZ_CHECK(at >= 0 && static_cast<std::size_t>(at) < sql.size());
    FUZZ_CHECK(rewriteOracleWords(sql, nullptr) == out);
    bool plain = true;
    for (unsigned char c : sql)
        if (std::isalpha(c) || c == '_' || c == '\'' || c == '"' || c == '/')
            plain = false;
    if (plain)
        FUZZ_CHECK(out == sql);
    return 0;
}
