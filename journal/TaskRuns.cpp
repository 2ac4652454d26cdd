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
    // Newest first, so that a reading stopped early keeps the recent
    // history; a series reads oldest first.
    std::vector<JournalRun> runs;
    runs.reserve(chosen.size());
    bool stopped = false;
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        if (progress && !progress(i, chosen.size())) {
            stopped = true;
            break;
        }
        // A run pruned meanwhile is simply missing from the series.
        if (std::optional<JournalRun> full = journal.fetch(chosen[i].id))
            runs.push_back(std::move(*full));
    }
    if (progress && !stopped)
        progress(chosen.size(), chosen.size());
    std::reverse(runs.begin(), runs.end());
    return runs;
}

} // namespace pellix
