// The earlier runs of one task on one database, with their results: what a
// value's history over time is read from.
#pragma once

#include "journal/Journal.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace pellix {

// The newest `limit` runs that ended well and have the same category, task
// label and alias as `like` (exactly: the journal's own filter matches parts
// of names), with their results, oldest first. `progress` is told how many
// results are read of how many; when it returns false the reading stops and
// the newest runs read so far come back.
std::vector<JournalRun>
SameTaskRuns(Journal& journal, const JournalRun& like, std::size_t limit,
             const std::function<bool(std::size_t done, std::size_t total)>& progress = nullptr);

} // namespace pellix
