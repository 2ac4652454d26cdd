/*
 * Catches one run for the journal. RecordingPrompts sits between the run and the real dialogs and
 * appends each answered value under a fixed prompt name. RunRecorder reads the wall clock and a
 * steady clock when it is built, so it must be built before the prompts are asked. finish then
 * turns the run's report into a JournalRun: the outcome comes from the report's stage, the
 * duration from the steady clock, and the result is stored with the password starred out. The run
 * is written only when a journal is given.
 */
#include "journal/RunRecorder.h"

#include "catalogue/ClientEnvironment.h"
#include "catalogue/TaskCatalogue.h"
#include "run/TaskRun.h"

#include <chrono>

namespace pellix {

namespace {
std::int64_t steadyMs()
{
    using namespace std::chrono;
    // The duration uses the steady clock, so changing the system clock during a run does not alter
    // it.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

RunOutcome OutcomeOf(const RunReport& report)
{
    switch (report.stage) {
    case RunReport::Stage::Cancelled:
        return RunOutcome::Cancelled;
    case RunReport::Stage::Ran:
        // A run that ran still counts as an error if the program failed to start, left files
        // behind or reported an error. Otherwise it is Unreachable only when its text equals
        // kUnreachableText exactly.
        if (report.startError || report.filesLeft || !report.programError.empty())
            return RunOutcome::Error;
        return report.resultText == kUnreachableText ? RunOutcome::Unreachable : RunOutcome::Ok;
    // Every other stage maps to Error; finish drops NothingToRun and PromptCancelled before this
    // is reached.
    default:
        return RunOutcome::Error;
    }
}

// Index 1 is "7.x"; any other value, out of range too, is "8.x".
const char* ClientVersionName(int clientVersionIndex) { return clientVersionIndex == 1 ? "7.x" : "8.x"; }

std::optional<std::string> RecordingPrompts::askOneParameter(std::string_view title, std::string_view label)
{
    auto v = m_inner.askOneParameter(title, label);
    // A cancelled dialog records nothing; answers are appended in asking order, so a task that
    // prompts twice keeps both values.
    if (v)
        values.push_back({"arg1", *v});
    return v;
}

std::optional<std::pair<std::string, std::string>>
RecordingPrompts::askTwoParameters(std::string_view title, std::string_view label1, std::string_view label2)
{
    auto v = m_inner.askTwoParameters(title, label1, label2);
    if (v) {
        values.push_back({"arg1", v->first});
        values.push_back({"arg2", v->second});
    }
    return v;
}

std::optional<std::string> RecordingPrompts::askQuery(std::string_view title)
{
    auto v = m_inner.askQuery(title);
    if (v)
        values.push_back({"query", *v});
    return v;
}

std::string MaskSecret(std::string_view text, std::string_view secret)
{
    std::string out(text);
    // An empty password, or any secret shorter than kMinMaskedSecret, is never searched for.
    if (secret.size() < kMinMaskedSecret)
        return out;
    // The search resumes after the stars just written, and each match keeps its length: secret
    // "abcd" turns "xabcdabcd" into "x********".
    for (std::size_t at = out.find(secret); at != std::string::npos; at = out.find(secret, at + secret.size()))
        out.replace(at, secret.size(), secret.size(), '*');
    return out;
}

RunRecorder::RunRecorder(PromptDialogs& inner) : m_prompts(inner), m_startedMs(NowUnixMs()), m_startedSteady(steadyMs())
{
}

std::optional<JournalRun> RunRecorder::finish(Journal* journal, const TaskCatalogue& cat,
                                              const ConnectionSettings& conn, const RunReport& report)
{
    // An out-of-range task index gives nullopt instead of indexing the catalogue.
    if (report.stage == RunReport::Stage::NothingToRun || report.stage == RunReport::Stage::PromptCancelled ||
        report.taskIndex < 0 || report.taskIndex >= cat.taskCount)
        return std::nullopt;
    const TaskRecord& task = cat.tasks[report.taskIndex];
    JournalRun run;
    run.startedMs = m_startedMs;
    run.durationMs = steadyMs() - m_startedSteady;
    run.category = task.category;
    run.label = task.label;
    run.alias = conn.databaseAlias;
    run.clientVersion = ClientVersionName(conn.clientVersionIndex);
    run.user = conn.userName;
    run.prompts = m_prompts.values;
    run.outcome = OutcomeOf(report);
    run.result = MaskSecret(report.resultText, conn.password);
    // A failed record is not reported here; the returned run then keeps id 0.
    if (journal)
        journal->record(run);
    return run;
}

} // namespace pellix
