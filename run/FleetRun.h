// A fleet run: one task, with the same prompt values, on a list of
// databases at once. Each database's run goes through a private run folder
// of its own (the runs never share a file, and none is left behind), at
// most `jobs` clients are alive at a time, and the results keep the order
// of the list. The run never blocks its caller: poll() starts and collects
// runs and returns at once, so the window drives it from a timer and the
// headless mode from a loop.
#pragma once

#include "run/RunScript.h"
#include "run/TaskRun.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pellix {

inline constexpr int kDefaultFleetJobs = 4;
inline constexpr int kMaxFleetJobs = 32;

enum class FleetState { Waiting, Running, Done, Unreachable, Error, Cancelled };

// "waiting", "running", "done", "unreachable", "error", "cancelled".
const char* FleetStateName(FleetState state);

struct FleetResult {
    std::string alias;
    FleetState state = FleetState::Waiting;
    // The result text as a single run shows it; for an error, why it failed
    // (the interpreter's own words when it could not start the client).
    std::string text;
    // From the start of this alias's run to its end (or to now while it runs).
    std::chrono::milliseconds elapsed{0};
};

struct FleetOptions {
    int jobs = kDefaultFleetJobs; // clamped to 1..kMaxFleetJobs
    RunOptions run;
    // Put first on each interpreter's PATH, as for a single run: the
    // session's ClientBinFolder(), so that every alias runs the client that
    // detection found. Empty: PATH as inherited.
    std::string clientBin;
};

class PromptDialogs;

// The values of a fleet's runs for a task: its prompts asked once through
// `dialogs` (nullopt when cancelled), the SQL file named from the current
// directory so that the same script runs from every private folder. The
// alias is set per run.
std::optional<RunScriptValues> GatherFleetValues(const TaskCatalogue& cat, int taskIndex,
                                                 const ConnectionSettings& conn, const ClientEnvironment& env,
                                                 PromptDialogs& dialogs);

class FleetRun {
public:
    FleetRun(RunScriptValues values, const std::vector<std::string>& aliases, FleetOptions options = {});
    // Ends every child still running and removes every private folder.
    ~FleetRun();
    FleetRun(const FleetRun&) = delete;
    FleetRun& operator=(const FleetRun&) = delete;

    // Called once per alias when its run ends (done, unreachable, error or
    // cancelled), with its position in the list: the hook of the window's
    // view and of the run journal.
    using FinishedCallback = std::function<void(std::size_t index, const FleetResult& result)>;
    void setFinishedCallback(FinishedCallback callback) { m_finished = std::move(callback); }

    // Collects the runs that ended and starts waiting ones up to the bound.
    // Never sleeps. Returns true while any run is waiting or running.
    bool poll();

    // poll() until every run ended, `tick` asked about every kPollIntervalMs:
    // true from it cancels the fleet. Returns false when cancelled.
    bool runToEnd(const std::function<bool()>& tick = {});

    // Ends every running child, removes their folders, and marks every run
    // that has not ended as cancelled.
    void cancel();

    bool finished() const;
    bool cancelled() const { return m_cancelled; }
    int running() const;
    int jobs() const { return m_jobs; }
    // In the order of the list; elapsed times of running runs are brought up to date.
    const std::vector<FleetResult>& results();

private:
    struct Slot;
    void start(std::size_t index);
    void finish(std::size_t index, bool cancelled);

    RunScriptValues m_values;
    FleetOptions m_options;
    int m_jobs;
    std::vector<FleetResult> m_results;
    std::vector<std::unique_ptr<Slot>> m_slots; // one per alias; null when not running
    std::size_t m_next = 0;                     // first alias not started yet
    bool m_cancelled = false;
    FinishedCallback m_finished;
};

// The aliases of an --alias value: split at commas (and line breaks, which
// no alias holds), blanks trimmed, empty pieces dropped.
std::vector<std::string> SplitAliasList(std::string_view text);

// The aliases of an alias file: one a line, blanks trimmed; "#" starts a
// comment to the end of the line; empty lines are skipped; CR LF ends are
// accepted.
std::vector<std::string> ParseAliasLines(std::string_view text);

// Every alias's section in order: a line "== ALIAS", then its text, which
// ends in a line break (one is added where the text has none).
std::string FleetSectionsText(const std::vector<FleetResult>& results);

} // namespace pellix
