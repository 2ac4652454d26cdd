/*
 * Runs the headless journal commands against an open Journal and maps each outcome to an exit
 * status. Every command first checks that the journal can be read; if not, it prints the journal's
 * problem and returns 3. A textual id becomes a fetched run, and 2 is returned when it names none.
 * PrintHistory reads the run list in pages of 500. ShowRun prints one stored result with LF line
 * ends, optionally converted. DiffRuns prints a unified diff of two results and returns 1 when
 * that diff is not empty.
 */
#include "journal/JournalCommands.h"

#include "base/LineEnds.h"
#include "journal/Journal.h"
#include "run/LineDiff.h"

#include <cerrno>
#include <cstdlib>

namespace pellix {

namespace {

// Exit statuses shared by the commands: 0 done or equal, 1 results differ, 2 an id naming no run,
// 3 the journal cannot be read.
constexpr int kExitOk = 0;
constexpr int kExitDifferent = 1;
constexpr int kExitBadId = 2;
constexpr int kExitNoJournal = 3;

// A field of a history line stays on its line and in its column.
std::string field(std::string_view text)
{
    // Tabs and line breaks become spaces, so an alias such as "a<TAB>b" cannot add a column or a
    // line to the tab-separated output.
    std::string f(text);
    for (char& c : f)
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    return f;
}

bool usable(Journal& journal, std::FILE* err)
{
    if (journal.isOpen())
        return true;
    // problem() is printed on every call that finds the journal closed, unlike takeProblem, which
    // gives the text only once.
    std::fprintf(err, "pellix: %s\n", journal.problem().c_str());
    return false;
}

std::optional<JournalRun> runOf(Journal& journal, const std::string& id, std::FILE* err)
{
    char* end = nullptr;
    // strtoll sets errno only on failure, so it is cleared first; an id too large for long long
    // gives ERANGE and is refused.
    errno = 0;
    const long long n = std::strtoll(id.c_str(), &end, 10);
    std::optional<JournalRun> run;
    // The whole string must be a positive number: "12x", "0" and "-3" fetch nothing, while leading
    // spaces are skipped by strtoll.
    if (!id.empty() && *end == '\0' && errno == 0 && n > 0)
        run = journal.fetch(n);
    if (!run)
        std::fprintf(err, "pellix: there is no run '%s' in the journal\n", id.c_str());
    return run;
}

} // namespace

std::string WithLfLineEnds(std::string_view text)
{
    std::string out(text);
    NormalizeLineEnds(out, LoneCr::Keep);
    return out;
}

int PrintHistory(Journal& journal, long limit, std::FILE* out, std::FILE* err)
{
    if (!usable(journal, err))
        return kExitNoJournal;
    // Pages keep the memory flat however long the journal is.
    constexpr int kPage = 500;
    long printed = 0;
    for (int offset = 0;; offset += kPage) {
        const std::vector<JournalRun> runs = journal.list({}, kPage, offset);
        for (const JournalRun& r : runs) {
            // A negative limit never stops the loop, so every run prints; a limit of 0 prints
            // nothing.
            if (limit >= 0 && printed >= limit)
                break;
            std::fprintf(out, "%lld\t%s\t%s\t%s\t%s\t%s\t%lld\n", static_cast<long long>(r.id),
                         FormatLocalTime(r.startedMs).c_str(), field(r.alias).c_str(), field(r.user).c_str(),
                         field(r.label).c_str(), OutcomeName(r.outcome), static_cast<long long>(r.durationMs));
            ++printed;
        }
        // A short page means the list is used up: 1200 runs give pages of 500, 500 and 200, and
        // the third one ends the loop.
        if (int(runs.size()) < kPage || (limit >= 0 && printed >= limit))
            break;
    }
    std::fflush(out);
    return kExitOk;
}

int ShowRun(Journal& journal, const std::string& id, std::FILE* out, std::FILE* err,
            const std::function<std::string(const std::string&)>& convert)
{
    if (!usable(journal, err))
        return kExitNoJournal;
    const std::optional<JournalRun> run = runOf(journal, id, err);
    if (!run)
        return kExitBadId;
    // Line ends become LF before `convert` runs, so the converter always sees LF text.
    std::string text = WithLfLineEnds(run->result);
    if (convert)
        text = convert(text);
    std::fwrite(text.data(), 1, text.size(), out);
    std::fflush(out);
    return kExitOk;
}

int DiffRuns(Journal& journal, const std::string& id1, const std::string& id2, std::FILE* out, std::FILE* err)
{
    if (!usable(journal, err))
        return kExitNoJournal;
    const std::optional<JournalRun> a = runOf(journal, id1, err);
    // The second id is only looked up when the first one is found, so a bad first id gives a
    // single message.
    const std::optional<JournalRun> b = a ? runOf(journal, id2, err) : std::nullopt;
    if (!a || !b)
        return kExitBadId;
    auto name = [](const JournalRun& r) { return "run " + std::to_string(r.id) + "\t" + FormatLocalTime(r.startedMs); };
    const std::string diff = UnifiedDiff(a->result, b->result, name(*a), name(*b));
    std::fwrite(diff.data(), 1, diff.size(), out);
    std::fflush(out);
    // An empty diff is taken to mean the two results are equal.
    return diff.empty() ? kExitOk : kExitDifferent;
}

} // namespace pellix
