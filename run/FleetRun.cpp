/*
 * Runs one prepared task script against each alias in a list, each in its own private folder with
 * its own interpreter child, with at most m_jobs alive at once. poll() drains each live child's
 * standard error and decides whether it ended, then finish() terminates the child, turns its
 * errors or output into that alias's result and removes the folder; freed places then go to
 * waiting aliases in list order. m_slots and m_results share indexes: a null slot means not
 * started yet or already collected, and m_next is the first alias not started. cancel() sends
 * SIGTERM to every group before finishing any, then marks the unstarted aliases cancelled.
 */
#include "run/FleetRun.h"

#include "catalogue/TaskCatalogue.h"
#include "run/ChildProcess.h"
#include "run/InterpreterMessages.h"
#include "run/RunFolder.h"
#include "run/RunOutput.h"
#include "run/TaskArguments.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <time.h>

namespace pellix {

namespace {

using Clock = std::chrono::steady_clock;

// How long runToEnd sleeps between two polls: short, since the clients of
// a fleet end at any moment and one poll serves them all.
constexpr int kFleetSleepMs = 5;

// nanosleep writes the time still left back into ts, so a sleep cut short by a signal resumes for
// the remainder only; 5 ms gives {0, 5000000}.
void sleepMs(int ms)
{
    struct timespec ts {
        ms / 1000, long(ms % 1000) * 1000000L
    };
    while (::nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

// lstat judges the entry itself, so a flag that is a dangling symbolic link still counts as
// present.
bool fileExists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Only these six ASCII blanks are trimmed, from both ends: " db1\r" becomes "db1", which is how CR
// LF ends are accepted; an all-blank view becomes empty.
std::string_view trimmed(std::string_view s)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

} // namespace

// One alias's run while its client is alive. The child is declared after
// the folder so that it is ended before the folder goes.
struct FleetRun::Slot {
    std::unique_ptr<RunFolder> folder;
    ChildProcess child;
    Clock::time_point start = Clock::now();
    bool flagSeen = false;
};

const char* FleetStateName(FleetState state)
{
    switch (state) {
    case FleetState::Waiting:
        return "waiting";
    case FleetState::Running:
        return "running";
    case FleetState::Done:
        return "done";
    case FleetState::Unreachable:
        return "unreachable";
    case FleetState::Error:
        return "error";
    case FleetState::Cancelled:
        return "cancelled";
    }
    // Reached only for a value outside the enumeration.
    return "";
}

std::optional<RunScriptValues> GatherFleetValues(const TaskCatalogue& cat, int taskIndex,
                                                 const ConnectionSettings& conn, const ClientEnvironment& env,
                                                 PromptDialogs& dialogs)
{
    TaskArguments args;
    // The index is checked before cat.tasks is touched; a cancelled prompt makes
    // GatherTaskArguments false and so gives nullopt.
    if (taskIndex < 0 || taskIndex >= cat.taskCount || !GatherTaskArguments(cat, taskIndex, args, dialogs))
        return std::nullopt;
    RunScriptValues values = RunScriptValuesFor(cat.tasks[taskIndex], conn, env, args);
    values.sqlFile = ResolveFromCurrentDirectory(values.sqlFile);
    return values;
}

FleetRun::FleetRun(RunScriptValues values, const std::vector<std::string>& aliases, FleetOptions options)
    : m_values(std::move(values)), m_options(std::move(options)), m_jobs(std::clamp(m_options.jobs, 1, kMaxFleetJobs))
{
    m_results.resize(aliases.size());
    // Every slot starts null and every result Waiting, one of each per alias.
    m_slots.resize(aliases.size());
    for (std::size_t i = 0; i < aliases.size(); ++i)
        m_results[i].alias = aliases[i];
}

FleetRun::~FleetRun()
{
    // No callback from a destructor: its receiver may be gone already.
    m_finished = nullptr;
    cancel();
}

int FleetRun::running() const
{
    return int(std::count_if(m_slots.begin(), m_slots.end(), [](const auto& s) { return s != nullptr; }));
}

// An empty alias list is finished from the start.
bool FleetRun::finished() const { return m_next >= m_results.size() && running() == 0; }

const std::vector<FleetResult>& FleetRun::results()
{
    const auto now = Clock::now();
    for (std::size_t i = 0; i < m_slots.size(); ++i)
        if (m_slots[i])
            m_results[i].elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - m_slots[i]->start);
    return m_results;
}

void FleetRun::start(std::size_t index)
{
    FleetResult& r = m_results[index];
    auto slot = std::make_unique<Slot>();
    r.state = FleetState::Running;
    // Captures slot by reference only for its start time; on failure the slot is never stored, so
    // it and any folder it made are released at return.
    auto fail = [&](std::string why) {
        r.state = FleetState::Error;
        r.text = std::move(why);
        r.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - slot->start);
        if (m_finished)
            m_finished(index, r);
    };

    std::string why;
    slot->folder = RunFolder::CreatePrivate(why);
    if (!slot->folder)
        return fail("The task cannot be run: no private folder can be made for the files of the run (" + why + ")");

    RunScriptValues values = m_values;
    values.databaseAlias = r.alias;
    if (int err = WritePrivateFile(slot->folder->path(kRunScriptFile), ComposeRunScript(values)))
        return fail(std::string("The task cannot be run: the file ") + kRunScriptFile +
                    " cannot be written in the private folder " + slot->folder->directory() + " (" +
                    std::strerror(err) + ")");

    slot->child.setPathFront(m_options.clientBin);
    slot->child.captureErrors(kInterpreterErrorCapacity);
    // argv[0] is "pellix-cmd" and the script is named relative to the folder, which the child
    // takes as its current directory.
    if (int err = slot->child.start(InterpreterPath(m_options.run), {"pellix-cmd", kRunScriptFile},
                                    slot->folder->directory())) {
        char text[64];
        std::snprintf(text, sizeof text, "There is an error in CreateProcess: %d", err);
        return fail(text);
    }
    // Only a started child gets a place in m_slots and so counts against m_jobs.
    m_slots[index] = std::move(slot);
}

void FleetRun::finish(std::size_t index, bool cancelled)
{
    // Moving the slot out leaves the entry null, so running() no longer counts it; the slot is
    // released when finish returns.
    std::unique_ptr<Slot> slot = std::move(m_slots[index]);
    FleetResult& r = m_results[index];
    // terminate() reaps the child and reads the rest of its standard error, so errors() below is
    // complete.
    slot->child.terminate();
    if (cancelled) {
        r.state = FleetState::Cancelled;
        r.text = kCancelledRunText;
    } else if (std::optional<std::string> failure = ProgramStartFailure(slot->child.errors())) {
        // The client never ran: its empty output is no result.
        r.state = FleetState::Error;
        r.text = std::move(*failure);
    } else {
        r.text = ReadRunOutput(slot->folder->path(kOutputFile), OutputCap(m_options.run.maxOutputBytes));
        // An output equal to kUnreachableText is the unreachable case rather than a result.
        r.state = r.text == kUnreachableText ? FleetState::Unreachable : FleetState::Done;
    }
    // The folder goes with everything in it: script, SQL input, output.
    slot->folder->remove();
    r.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - slot->start);
    if (m_finished)
        m_finished(index, r);
}

bool FleetRun::poll()
{
    // A cancelled fleet neither collects nor starts anything again.
    if (m_cancelled)
        return false;
    // The flag-file protocol of a single run, for each client: the end is
    // noticed when the flag goes or the client ends, and a script that never
    // makes the flag is given up after the deadline.
    const auto now = Clock::now();
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        Slot* s = m_slots[i].get();
        if (!s)
            continue;
        // Drained on every poll, so that a client writing much on its
        // standard error never blocks on a full pipe.
        s->child.readErrors();
        bool ended = false;
        // A flag seen once and then gone ends the run: present on one poll, absent on the next.
        // The deadline applies only while no flag was ever seen.
        if (fileExists(s->folder->path(kFlagFile)))
            s->flagSeen = true;
        else if (s->flagSeen)
            ended = true;
        if (!ended && s->child.hasEnded())
            ended = true;
        if (!ended && !s->flagSeen && now - s->start >= std::chrono::milliseconds(kFlagDeadlineMs))
            ended = true;
        if (ended)
            finish(i, false);
    }
    // Runs after collection so places freed in this poll are refilled at once; a start that fails
    // stores no slot, and the loop moves to the next alias.
    while (!m_cancelled && m_next < m_results.size() && running() < m_jobs)
        start(m_next++);
    return !finished();
}

bool FleetRun::runToEnd(const std::function<bool()>& tick)
{
    auto lastTick = Clock::now();
    while (poll()) {
        // tick is asked at most once per kPollIntervalMs, however often poll() runs.
        if (tick && Clock::now() - lastTick >= std::chrono::milliseconds(kPollIntervalMs)) {
            lastTick = Clock::now();
            if (tick()) {
                cancel();
                return false;
            }
        }
        sleepMs(kFleetSleepMs);
    }
    return !m_cancelled;
}

void FleetRun::cancel()
{
    // A fleet that finished normally is not turned into a cancelled one; a repeated cancel finds
    // every slot null and m_next at the end, so it changes nothing.
    if (finished() && !m_cancelled)
        return;
    m_cancelled = true;
    // Every group gets its SIGTERM at once, so that the ends overlap instead
    // of each waiting out its grace in turn.
    for (const auto& s : m_slots)
        if (s && s->child.started())
            ::kill(-s->child.pid(), SIGTERM);
    for (std::size_t i = 0; i < m_slots.size(); ++i)
        if (m_slots[i])
            finish(i, true);
    // Advancing m_next to the end keeps any later poll() from starting these aliases.
    for (; m_next < m_results.size(); ++m_next) {
        FleetResult& r = m_results[m_next];
        r.state = FleetState::Cancelled;
        r.text = kCancelledRunText;
        if (m_finished)
            m_finished(m_next, r);
    }
}

std::vector<std::string> SplitAliasList(std::string_view text)
{
    std::vector<std::string> out;
    for (;;) {
        // Commas and line breaks split alike: "a, b,,\nc" gives a, b and c.
        const auto comma = text.find_first_of(",\n");
        const std::string_view piece = trimmed(text.substr(0, comma));
        if (!piece.empty())
            out.emplace_back(piece);
        if (comma == std::string_view::npos)
            return out;
        text.remove_prefix(comma + 1);
    }
}

std::vector<std::string> ParseAliasLines(std::string_view text)
{
    std::vector<std::string> out;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line with no line break is taken whole and ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // The comment is cut before trimming, so "db1  # main" gives "db1".
        if (const auto hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        line = trimmed(line);
        if (!line.empty())
            out.emplace_back(line);
    }
    return out;
}

std::string FleetSectionsText(const std::vector<FleetResult>& results)
{
    std::string out;
    for (const FleetResult& r : results) {
        out += "== " + r.alias + "\n" + r.text;
        // An empty text still gets its line break, so its section reads "== ALIAS" followed by an
        // empty line.
        if (r.text.empty() || r.text.back() != '\n')
            out += '\n';
    }
    return out;
}

} // namespace pellix
