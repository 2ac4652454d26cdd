// The headless mode's journal commands: --history, --show-run and --diff.
// Each writes to `out`, says problems on `err` and returns the exit status.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace pellix {

class Journal;

// One line per run, newest first: id, start time (local), alias, user, task
// label, outcome, duration in ms, separated by tabs. `limit` < 0: every run.
int PrintHistory(Journal& journal, long limit, std::FILE* out, std::FILE* err);
// The stored result with LF line ends; 2 for an id that names no run.
// `convert`, when given, turns that text into what is printed instead (its
// tables as CSV or JSON), so the journal needs no knowledge of tables.
int ShowRun(Journal& journal, const std::string& id, std::FILE* out, std::FILE* err,
            const std::function<std::string(const std::string&)>& convert = nullptr);
// A unified diff of two stored results: 0 equal, 1 different, 2 a bad id.
int DiffRuns(Journal& journal, const std::string& id1, const std::string& id2, std::FILE* out, std::FILE* err);

// The result bytes with CR LF line ends made LF, as `--run` prints them.
std::string WithLfLineEnds(std::string_view text);

} // namespace pellix
