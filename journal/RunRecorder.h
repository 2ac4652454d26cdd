// Records runs in the journal, for the window and the headless mode alike:
// the values the prompts gave are caught on their way to the run, the time
// is taken around it, and the finished run goes to the journal with the
// outcome read from its report.
#pragma once

#include "journal/Journal.h"
#include "run/TaskArguments.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace pellix {

struct TaskCatalogue;
struct ConnectionSettings;
struct RunReport;

// Earlier values of one prompt ("arg1", "arg2", "query") of the task about
// to run, newest first: what the prompt dialogs offer.
using PromptRecall = std::function<std::vector<std::string>(const std::string& prompt)>;

// The outcome a report stands for.
RunOutcome OutcomeOf(const RunReport& report);

// "8.x" or "7.x".
const char* ClientVersionName(int clientVersionIndex);

// The journal never holds the password: should a result show it (a client
// that echoes its script), the stored copy has it starred out, character for
// character so that columns stay in place. Shorter secrets would star out
// ordinary words and are left alone.
inline constexpr std::size_t kMinMaskedSecret = 4;
std::string MaskSecret(std::string_view text, std::string_view secret);

// Passes every prompt to `inner` and keeps what it answered.
class RecordingPrompts final : public PromptDialogs {
public:
    explicit RecordingPrompts(PromptDialogs& inner) : m_inner(inner) {}
    std::optional<std::string> askOneParameter(std::string_view title, std::string_view label) override;
    std::optional<std::pair<std::string, std::string>> askTwoParameters(std::string_view title, std::string_view label1,
                                                                        std::string_view label2) override;
    std::optional<std::string> askQuery(std::string_view title) override;

    std::vector<PromptValue> values;

private:
    PromptDialogs& m_inner;
};

// One run from the start of its prompts to its report.
class RunRecorder {
public:
    explicit RunRecorder(PromptDialogs& inner);
    PromptDialogs& prompts() { return m_prompts; }
    // Writes the run unless nothing ran (a folder, a cancelled prompt). Returns
    // the stored run (its id 0 when the journal refused it), or nullopt.
    std::optional<JournalRun> finish(Journal* journal, const TaskCatalogue& cat, const ConnectionSettings& conn,
                                     const RunReport& report);

private:
    RecordingPrompts m_prompts;
    std::int64_t m_startedMs;
    std::int64_t m_startedSteady;
};

} // namespace pellix
