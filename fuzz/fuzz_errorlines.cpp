// The error lines of any result a run may leave: the one pass over the line
// index finds exactly the lines of the shown text that begin like an error,
// and Next error / Previous error from any line land on one of them, the
// nearest in their direction, wrapping.
#include "FuzzSupport.h"

#include "base/TextDecode.h"
#include "ui/logic/ErrorLines.h"
#include "ui/logic/ResultText.h"

#include <string>
#include <string_view>
#include <vector>

using namespace pellix;

namespace {

// The lines of the bytes, split at CR LF, lone LF and lone CR.
std::vector<std::string_view> splitLines(std::string_view bytes)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n')
            continue;
        lines.push_back(bytes.substr(start, i - start));
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    lines.push_back(bytes.substr(start));
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ResultText text;
    text.assign(std::string(bytes));
    const std::vector<long> found = FindErrorLines(text);

    const std::vector<std::string_view> lines = splitLines(bytes);
    FUZZ_CHECK(long(lines.size()) == text.lineCount());
    std::vector<long> expected;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view l = lines[i];
        if (l.starts_with("ORA-") || l.starts_with("SP2-") || l.starts_with("TNS-") || l.starts_with("PLS-") ||
            l.starts_with("ERROR"))
            expected.push_back(long(i));
    }
    FUZZ_CHECK(found == expected);

    for (long line = 0; line < text.lineCount(); ++line) {
        for (bool forward : {true, false}) {
            for (bool inclusive : {true, false}) {
                const std::optional<long> to = NextErrorLine(found, line, forward, inclusive);
                FUZZ_CHECK(to.has_value() == !found.empty());
                if (!to)
                    continue;
                FUZZ_CHECK(ContainsErrorLine(found, *to));
                if (inclusive && ContainsErrorLine(found, line)) {
                    FUZZ_CHECK(*to == line);
                    continue;
                }
                // No error line lies strictly between `line` and the answer,
                // going the way asked and round the end.
                for (long e : found) {
                    if (e == line || e == *to)
                        continue;
                    const bool between = forward ? (*to > line ? e > line && e < *to : e > line || e < *to)
                                                 : (*to < line ? e < line && e > *to : e < line || e > *to);
                    FUZZ_CHECK(!between);
                }
            }
        }
    }
    return 0;
}
