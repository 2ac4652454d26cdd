#include "run/FleetCompare.h"
#include "run/LineDiff.h"

#include <algorithm>

namespace pellix {

std::vector<CompareRow> CompareLines(std::string_view left, std::string_view right)
{
    std::vector<CompareRow> rows;
    std::vector<std::string> deleted, added;
    // A run of deletions and additions between two shared lines becomes
    // changed rows as far as both go, then rows of one side only.
    auto flush = [&] {
        const std::size_t n = std::max(deleted.size(), added.size());
        for (std::size_t i = 0; i < n; ++i) {
            CompareRow r;
            r.kind = i >= deleted.size() ? CompareRow::Kind::RightOnly
                     : i >= added.size() ? CompareRow::Kind::LeftOnly
                                         : CompareRow::Kind::Changed;
            if (i < deleted.size())
                r.left = std::move(deleted[i]);
            if (i < added.size())
                r.right = std::move(added[i]);
            rows.push_back(std::move(r));
        }
        deleted.clear();
        added.clear();
    };
    // The journal's line diff, so that --diff, History's Compare and the
    // fleet's Compare agree on what changed.
    for (DiffLine& line : DiffLines(left, right)) {
        if (line.kind == DiffLine::Kind::Removed) {
            deleted.push_back(std::move(line.text));
        } else if (line.kind == DiffLine::Kind::Added) {
            added.push_back(std::move(line.text));
        } else {
            flush();
            rows.push_back({CompareRow::Kind::Same, line.text, line.text});
        }
    }
    flush();
    return rows;
}

} // namespace pellix
