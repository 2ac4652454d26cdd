#include "run/FleetCompare.h"
#include "run/LineDiff.h"

#include <dtl/dtl.hpp>

namespace pellix {

std::vector<CompareRow> CompareLines(std::string_view left, std::string_view right)
{
    dtl::Diff<std::string> diff(SplitLines(left), SplitLines(right));
    diff.compose();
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
    for (const auto& [line, info] : diff.getSes().getSequence()) {
        if (info.type == dtl::SES_DELETE) {
            deleted.push_back(line);
        } else if (info.type == dtl::SES_ADD) {
            added.push_back(line);
        } else {
            flush();
            rows.push_back({CompareRow::Kind::Same, line, line});
        }
    }
    flush();
    return rows;
}

} // namespace pellix
