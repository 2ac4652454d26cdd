/*
 * Splits both texts into lines, has dtl find the shortest edit between them, and turns its
 * sequence into DiffLine entries that UnifiedDiff groups into hunks. DiffLines holds additions
 * back so each changed group lists its removals first. UnifiedDiff counts each side's lines from
 * the entry kinds alone and prints runs of at most `context` common lines around the changes.
 */
#include "run/LineDiff.h"

#include <dtl/dtl.hpp>

#include <algorithm>

namespace pellix {

std::vector<std::string> SplitLines(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos)
            end = text.size();
        std::size_t stop = end;
        // A CR is dropped only before an LF: "a\r\n" gives "a", while a text ending in "a\r" keeps
        // "a\r".
        if (stop > start && text[stop - 1] == '\r' && end < text.size())
            --stop;
        lines.emplace_back(text.substr(start, stop - start));
        start = next;
    }
    return lines;
}

std::vector<DiffLine> DiffLines(std::string_view a, std::string_view b)
{
    const std::vector<std::string> linesA = SplitLines(a);
    const std::vector<std::string> linesB = SplitLines(b);
    dtl::Diff<std::string, std::vector<std::string>> diff(linesA, linesB);
    diff.compose();
    std::vector<DiffLine> out;
    out.reserve(std::max(linesA.size(), linesB.size()));
    // dtl gives runs of removals and additions interleaved as found; each
    // group of changes between common lines is put as removals, then additions.
    std::vector<DiffLine> added;
    auto flush = [&] {
        for (DiffLine& d : added)
            out.push_back(std::move(d));
        added.clear();
    };
    for (const auto& [line, info] : diff.getSes().getSequence()) {
        DiffLine d;
        d.text = line;
        if (info.type == dtl::SES_COMMON) {
            flush();
            d.kind = DiffLine::Kind::Same;
            // dtl numbers lines from 1; subtracting 1 gives the 0-based index the entries carry.
            d.lineA = int(info.beforeIdx - 1);
            d.lineB = int(info.afterIdx - 1);
            out.push_back(std::move(d));
        } else if (info.type == dtl::SES_DELETE) {
            d.kind = DiffLine::Kind::Removed;
            d.lineA = int(info.beforeIdx - 1);
            out.push_back(std::move(d));
        } else {
            d.kind = DiffLine::Kind::Added;
            d.lineB = int(info.afterIdx - 1);
            added.push_back(std::move(d));
        }
    }
    flush();
    return out;
}

namespace {

// Turns a 0-based count of lines before a hunk into its 1-based start: start 4 gives "5,3" for
// three lines, "5" for one (",1" is left out) and "4,0" for none.
std::string range(int start, int count)
{
    // A hunk without lines on one side names the line before it.
    std::string r = std::to_string(count == 0 ? start : start + 1);
    if (count != 1)
        r += "," + std::to_string(count);
    return r;
}

} // namespace

std::string UnifiedDiff(std::string_view a, std::string_view b, std::string_view nameA, std::string_view nameB,
                        int context)
{
    const std::vector<DiffLine> lines = DiffLines(a, b);
    const int n = int(lines.size());
    // Lines of each text before every position of the edit.
    std::vector<int> beforeA(std::size_t(n) + 1, 0), beforeB(std::size_t(n) + 1, 0);
    for (int i = 0; i < n; ++i) {
        // Same lines count on both sides, Removed only for a and Added only for b, so the
        // difference of two entries is a hunk's line count on that side.
        beforeA[std::size_t(i) + 1] = beforeA[std::size_t(i)] + (lines[std::size_t(i)].kind != DiffLine::Kind::Added);
        beforeB[std::size_t(i) + 1] = beforeB[std::size_t(i)] + (lines[std::size_t(i)].kind != DiffLine::Kind::Removed);
    }
    std::string out;
    int i = 0;
    while (i < n) {
        while (i < n && lines[std::size_t(i)].kind == DiffLine::Kind::Same)
            ++i;
        if (i >= n)
            break;
        const int first = std::max(0, i - context);
        // The hunk takes in every change whose gap to the previous one is
        // short enough for the two contexts to meet.
        int last = i;
        int j = i;
        while (j < n) {
            if (lines[std::size_t(j)].kind != DiffLine::Kind::Same) {
                last = j;
                ++j;
                continue;
            }
            // With context 3, changes at 10 and 17 share a hunk (six common lines between them),
            // while a change at 18 starts a new one; the gap then keeps the next hunk's first past
            // this one's end.
            if (j - last > 2 * context)
                break;
            ++j;
        }
        const int end = std::min(n, last + 1 + context);
        // The header comes only with the first hunk, so texts with the same lines give an empty
        // string.
        if (out.empty())
            out = "--- " + std::string(nameA) + "\n+++ " + std::string(nameB) + "\n";
        const int countA = beforeA[std::size_t(end)] - beforeA[std::size_t(first)];
        const int countB = beforeB[std::size_t(end)] - beforeB[std::size_t(first)];
        // One line replaced at index 5 of two ten-line texts, context 3, gives first 2 and end 10,
        // seven lines each side: "@@ -3,7 +3,7 @@".
        out += "@@ -" + range(beforeA[std::size_t(first)], countA) + " +" + range(beforeB[std::size_t(first)], countB) +
               " @@\n";
        for (int k = first; k < end; ++k) {
            const DiffLine& d = lines[std::size_t(k)];
            out += d.kind == DiffLine::Kind::Same ? ' ' : d.kind == DiffLine::Kind::Removed ? '-' : '+';
            out += d.text;
            out += '\n';
        }
        i = end;
    }
    return out;
}

} // namespace pellix
