// Records a fleet run in the journal: each database's run is a run of its
// own there, with the fleet's task, user, client version and prompt values,
// so that History lists, searches and compares it as any other run, and the
// prompts recall its values for each database.
#pragma once

#include "journal/Journal.h"
#include "run/FleetRun.h"

#include <optional>
#include <string>
#include <vector>

namespace pellix {

struct TaskRecord;
struct ConnectionSettings;

// The journal's outcome of an alias's ended run; nullopt while it waits or runs.
std::optional<RunOutcome> OutcomeOfFleetState(FleetState state);

class FleetRecorder {
public:
    // `journal` may be null (nothing is recorded); it must outlive the recorder's use.
    FleetRecorder(Journal* journal, const TaskRecord& task, const ConnectionSettings& conn,
                  std::vector<PromptValue> prompts);

    // Writes the run of one alias that ended. Returns the stored run (its id
    // 0 when the journal refused it), or nullopt when the run has not ended.
    // A journal problem never reaches the fleet: it is kept for takeProblem.
    std::optional<JournalRun> record(const FleetResult& result);

private:
    Journal* m_journal;
    std::string m_category, m_label, m_clientVersion, m_user;
    std::string m_password; // only to star it out of the stored results
    std::vector<PromptValue> m_prompts;
};

} // namespace pellix
