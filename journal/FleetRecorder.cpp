#include "journal/FleetRecorder.h"

#include "catalogue/ClientEnvironment.h"
#include "catalogue/TaskCatalogue.h"
#include "journal/RunRecorder.h"

namespace pellix {

std::optional<RunOutcome> OutcomeOfFleetState(FleetState state)
{
    switch (state) {
    case FleetState::Done:
        return RunOutcome::Ok;
    case FleetState::Unreachable:
        return RunOutcome::Unreachable;
    case FleetState::Cancelled:
        return RunOutcome::Cancelled;
    case FleetState::Error:
        return RunOutcome::Error;
    case FleetState::Waiting:
    case FleetState::Running:
        break;
    }
    return std::nullopt;
}

FleetRecorder::FleetRecorder(Journal* journal, const TaskRecord& task, const ConnectionSettings& conn,
                             std::vector<PromptValue> prompts)
    : m_journal(journal), m_category(task.category), m_label(task.label),
      m_clientVersion(ClientVersionName(conn.clientVersionIndex)), m_user(conn.userName), m_password(conn.password),
      m_prompts(std::move(prompts))
{
}

std::optional<JournalRun> FleetRecorder::record(const FleetResult& result)
{
    const std::optional<RunOutcome> outcome = OutcomeOfFleetState(result.state);
    if (!outcome)
        return std::nullopt;
    JournalRun run;
    // The run's start is where its elapsed time began; an alias cancelled
    // before it started has none and starts at its end.
    run.durationMs = result.elapsed.count();
    run.startedMs = NowUnixMs() - run.durationMs;
    run.category = m_category;
    run.label = m_label;
    run.alias = result.alias;
    run.clientVersion = m_clientVersion;
    run.user = m_user;
    run.prompts = m_prompts;
    run.outcome = *outcome;
    run.result = MaskSecret(result.text, m_password);
    if (m_journal)
        m_journal->record(run);
    return run;
}

} // namespace pellix
