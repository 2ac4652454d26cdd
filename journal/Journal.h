// The run journal: every finished run with its result, kept in a private
// SQLite file so that results outlive the window and can be listed, searched,
// reopened and compared. A journal that cannot be used never stops a run:
// the store says why once (takeProblem) and every call after that is a
// quiet no-op.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace pellix {

enum class RunOutcome { Ok, Unreachable, Cancelled, Error };

// "ok", "unreachable", "cancelled", "error".
const char* OutcomeName(RunOutcome outcome);

// One value a prompt gave: `prompt` names the edit ("arg1", "arg2", "query").
struct PromptValue {
    std::string prompt;
    std::string value;
};

struct JournalRun {
    std::int64_t id = 0;
    std::int64_t startedMs = 0; // Unix time in milliseconds
    std::int64_t durationMs = 0;
    std::string category;
    std::string label;
    std::string alias;
    std::string clientVersion; // "8.x" or "7.x"
    std::string user;          // the user name only: the journal never holds a password
    std::vector<PromptValue> prompts;
    RunOutcome outcome = RunOutcome::Ok;
    std::string result; // the bytes the run read (CR LF line ends), as the pane shows them
};

// What the history list shows; empty fields filter nothing. `task` and
// `alias` match anywhere in the label (or category) and the alias, without
// regard to case; `text` is a full-text search over the results (each word
// must occur).
struct JournalFilter {
    std::string task;
    std::string alias;
    std::string text;
};

// How long runs are kept: the last `days` days and at most `megabytes` of
// results, whichever removes more. 0 means no limit of that kind.
struct JournalRetention {
    int days = 90;
    int megabytes = 500;
};

// PELLIX_JOURNAL=off turns the journal off: nothing is recorded or read.
inline constexpr const char* kJournalOff = "off";

// The journal file: $PELLIX_JOURNAL, else $XDG_DATA_HOME/pellix/journal.db,
// else ~/.local/share/pellix/journal.db.
std::string JournalPath();

// Local time "YYYY-MM-DD HH:MM:SS" of a Unix time in milliseconds.
std::string FormatLocalTime(std::int64_t unixMs);

// Milliseconds since the epoch, now.
std::int64_t NowUnixMs();

class Journal {
public:
    // Opens the journal at `path`, creating it (folder 0700, file 0600) when
    // it does not exist. A file whose owner cannot write it (mode without
    // u+w) is opened read-only: it lists but records nothing.
    explicit Journal(std::string path = JournalPath());
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    const std::string& path() const { return m_path; }
    // True while the journal can be read.
    bool isOpen() const { return m_db != nullptr; }
    // The last problem, "" when none.
    const std::string& problem() const { return m_problem; }
    // The problem text the first time a problem is met, "" after that and
    // when all is well: what the window's status bar or stderr says once.
    std::string takeProblem();

    // Writes one run, its prompt values and their recall entries in one
    // transaction. Sets the run's id. False when it could not be written.
    // The commit never waits for the disk (see checkpointIfDue).
    bool record(JournalRun& run);
    // Copies a long write-ahead log into the file and empties it when the
    // commits made it long: the one step that waits for the disk, kept off
    // the run. The window calls it when a run is shown; closing does it too.
    void checkpointIfDue();
    bool checkpointDue() const { return m_checkpointDue; }

    // The retention in force: the stored settings, overridden by
    // PELLIX_JOURNAL_DAYS / PELLIX_JOURNAL_MB when set.
    JournalRetention retention();
    // Stores the History window's settings.
    bool setRetention(const JournalRetention& retention);
    // Removes runs older than the retention's days before `nowMs`, then the
    // oldest runs while the results exceed its size. Returns how many went.
    int prune(const JournalRetention& retention, std::int64_t nowMs);

    // Runs newest first, without their result bytes, `limit` from `offset`.
    std::vector<JournalRun> list(const JournalFilter& filter, int limit, int offset = 0);
    int count(const JournalFilter& filter);
    // One run with its result and prompt values.
    std::optional<JournalRun> fetch(std::int64_t id);

    // Earlier values of one prompt of one task on one alias, newest first,
    // without repeats.
    static constexpr int kRecallDepth = 20;
    std::vector<std::string> recall(std::string_view category, std::string_view label, std::string_view alias,
                                    std::string_view prompt);

private:
    bool fail(const char* what);
    bool exec(const char* sql);
    bool createSchema();

    std::string m_path;
    sqlite3* m_db = nullptr;
    bool m_readOnly = false;
    std::string m_problem;
    bool m_told = false;
    bool m_checkpointDue = false;
};

// The full-text query for `text`: each word becomes a quoted term, so no
// input is read as query syntax. Empty when there is no word.
std::string FullTextQuery(std::string_view text);

} // namespace pellix
