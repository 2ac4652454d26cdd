#include "journal/TaskRuns.h"

#include <algorithm>

namespace pellix {

std::vector<JournalRun> SameTaskRuns(Journal& journal, const JournalRun& like, std::size_t limit,
                                     const std::function<bool(std::size_t done, std::size_t total)>& progress)
{
    // The list narrows the search; the exact comparison decides.
    JournalFilter filter;
    filter.task = like.label;
    filter.alias = like.alias;
    std::vector<JournalRun> chosen;
    constexpr int kPage = 500;
    for (int offset = 0; chosen.size() < limit; offset += kPage) {
        const std::vector<JournalRun> page = journal.list(filter, kPage, offset);
        for (const JournalRun& r : page) {
            if (chosen.size() >= limit)
                break;
            if (r.outcome == RunOutcome::Ok && r.category == like.category && r.label == like.label &&
                r.alias == like.alias)
                chosen.push_back(r);
        }
        if (page.size() < std::size_t(kPage))
            break;
    }
    // The list is newest first; a series reads oldest first.
    std::reverse(chosen.begin(), chosen.end());

    std::vector<JournalRun> runs;
    runs.reserve(chosen.size());
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        if (progress && !progress(i, chosen.size()))
            return runs;
        // A run pruned meanwhile is simply missing from the series.
        if (std::optional<JournalRun> full = journal.fetch(chosen[i].id))
            runs.push_back(std::move(*full));
    }
    if (progress)
        progress(chosen.size(), chosen.size());
    return runs;
}

} // namespace pellix
