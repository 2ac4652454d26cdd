/*
 * Finds the result lines that start with an error prefix, then answers navigation, painting and
 * status-bar questions from that sorted list of line numbers.
 */
#include "ui/logic/ErrorLines.h"

#include "ui/logic/ResultText.h"

#include <algorithm>

namespace pellix {

bool IsErrorLine(std::string_view line)
{
    // The comparison is case-sensitive and anchored at the first column, so " ORA-" or "ora-" does
    // not count.
    static constexpr std::string_view kStarts[] = {"ORA-", "SP2-", "TNS-", "PLS-", "ERROR"};
    return std::any_of(std::begin(kStarts), std::end(kStarts),
                       [line](std::string_view start) { return line.starts_with(start); });
}

std::vector<long> FindErrorLines(const ResultText& text)
{
    std::vector<long> lines;
    const long count = text.lineCount();
    // Lines are scanned in order, so the list comes out ascending, which the bound and binary
    // searches below rely on.
    for (long line = 0; line < count; ++line)
        if (IsErrorLine(text.lineBytes(line)))
            lines.push_back(line);
    return lines;
}

std::optional<long> NextErrorLine(const std::vector<long>& errorLines, long line, bool forward, bool inclusive)
{
    if (errorLines.empty())
        return std::nullopt;
    if (forward) {
        // Take error lines {3, 10}. Going forward from 3, non-inclusive gives 10 and inclusive
        // gives 3. Going forward from 10 non-inclusive finds nothing after it and wraps to 3.
        auto it = inclusive ? std::lower_bound(errorLines.begin(), errorLines.end(), line)
                            : std::upper_bound(errorLines.begin(), errorLines.end(), line);
        return it == errorLines.end() ? errorLines.front() : *it;
    }
    // The last error line before `line` (at or before it when inclusive).
    auto it = inclusive ? std::upper_bound(errorLines.begin(), errorLines.end(), line)
                        : std::lower_bound(errorLines.begin(), errorLines.end(), line);
    // Going back from 3 non-inclusive, lower_bound lands on the first element, so the search wraps
    // to 10. Inclusive from 3 gives 3 itself.
    return it == errorLines.begin() ? errorLines.back() : *std::prev(it);
}

bool ContainsErrorLine(const std::vector<long>& errorLines, long line)
{
    return std::binary_search(errorLines.begin(), errorLines.end(), line);
}

std::string ErrorCountText(std::size_t count)
{
    if (count == 0)
        return {};
    // A count of 1 gives "1 error" and a count of 5 gives "5 errors".
    return std::to_string(count) + (count == 1 ? " error" : " errors");
}

} // namespace pellix
