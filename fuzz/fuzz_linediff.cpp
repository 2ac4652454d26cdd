// Two stored results compared (the Compare view, `pellix --diff`): any
// bytes, split at the first NUL into the two texts. The edit keeps every
// line of both in order, and the unified diff is empty exactly when the
// lines are the same.
#include "FuzzSupport.h"

#include "run/LineDiff.h"

#include <string_view>

using namespace pellix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    // Long inputs only slow the quadratic worst case down, they find nothing new.
    if (size > 4096)
        return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t nul = bytes.find('\0');
    const std::string_view a = bytes.substr(0, nul);
    const std::string_view b = nul == std::string_view::npos ? std::string_view() : bytes.substr(nul + 1);
    const std::vector<std::string> linesA = SplitLines(a);
    const std::vector<std::string> linesB = SplitLines(b);
    int nextA = 0, nextB = 0;
    for (const DiffLine& d : DiffLines(a, b)) {
        if (d.kind != DiffLine::Kind::Added) {
            FUZZ_CHECK(d.lineA == nextA && linesA[std::size_t(nextA)] == d.text);
            ++nextA;
        }
        if (d.kind != DiffLine::Kind::Removed) {
            FUZZ_CHECK(d.lineB == nextB && linesB[std::size_t(nextB)] == d.text);
            ++nextB;
        }
    }
    FUZZ_CHECK(std::size_t(nextA) == linesA.size() && std::size_t(nextB) == linesB.size());
    FUZZ_CHECK(UnifiedDiff(a, b, "a", "b").empty() == (linesA == linesB));
    return 0;
}
