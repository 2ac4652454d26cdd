#include "app/Headless.h"

#include "base/LineEnds.h"
#include "base/Reporter.h"
#include "catalogue/ClientEnvironment.h"
#include "catalogue/Session.h"
#include "catalogue/TaskCatalogue.h"
#include "journal/FleetRecorder.h"
#include "journal/Journal.h"
#include "journal/JournalCommands.h"
#include "journal/RunRecorder.h"
#include "results/ResultTables.h"
#include "results/TableExport.h"
#include "run/FleetRun.h"
#include "run/RunSignals.h"
#include "run/TaskArguments.h"
#include "run/TaskRun.h"
#include "run/VisibleText.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <unistd.h>
#include <vector>

// PELLIX_VERSION comes from the project's version in CMake.

namespace pellix {

namespace {

// Exit codes of the headless mode.
enum ExitCode {
    kExitOk = 0,          // a result was produced
    kExitUnreachable = 1, // "The database cannot be reached" (still printed)
    kExitUsage = 2,       // bad option, bad index, missing, empty or too long argument
    kExitStartup = 3,     // no SQL*Plus client found at start-up
    kExitRunError = 4,    // the run reported an error (SQL file missing, script not written, interpreter or client
                          // not started, files left)
    kExitCancelled = 130, // Ctrl+C during the run
};

constexpr const char* kUsage = "usage: pellix [--demo | --last-folder] [--list | --run INDEX [options] |\n"
                               "              --history [--limit N] | --show-run ID [--format F] |\n"
                               "              --diff ID1 ID2 | --help | --version]\n"
                               "\n"
                               "Without an option, pellix opens its window in the current folder.\n"
                               "\n"
                               "  --demo                     start in the user's copy of the demo (made on first\n"
                               "                             use in ~/.local/share/pellix/demo), with its database\n"
                               "  --last-folder              start in the folder of the catalogue used last, else\n"
                               "                             in the home folder\n"
                               "  --list                     print the task tree: each folder's category, then\n"
                               "                             a line TAB index TAB label for each of its tasks\n"
                               "  --run INDEX                run task INDEX as a click on it would, and print\n"
                               "                             its result on standard output\n"
                               "      --arg1 TEXT            first parameter of a one- or two-parameter prompt\n"
                               "      --arg2 TEXT            second parameter of a two-parameter prompt\n"
                               "      --query TEXT           SQL text of a query prompt\n"
                               "      --alias ALIAS          database alias (default: from start-up)\n"
                               "      --user USER            user name (default: SYSTEM); \"/\" for an external login\n"
                               "      --client-version V     8.x (default) or 7.x\n"
                               "      --format FORMAT        text (default, the result as shown), csv (its\n"
                               "                             tables as CSV) or json (its tables as JSON)\n"
                               "      --alias A,B,...        run on several databases at once; the result of\n"
                               "                             each follows a line \"== ALIAS\", in list order\n"
                               "      --alias-file FILE      the databases, one alias a line (# comments)\n"
                               "      --jobs N               at most N runs at once (default 4, at most 32)\n"
                               "  --history                  list the runs of the journal, newest first: id, start\n"
                               "                             time, alias, user, task, outcome, duration (ms)\n"
                               "      --limit N              at most N runs\n"
                               "  --show-run ID              print the stored result of run ID\n"
                               "      --format FORMAT        text (default), csv or json, as with --run\n"
                               "  --diff ID1 ID2             unified diff of two stored results (exit 0 equal,\n"
                               "                             1 different, 2 bad id)\n"
                               "  -h, --help                 print this help\n"
                               "  --version                  print the version\n"
                               "\n"
                               "The password is taken from PELLIX_PASSWORD when set, else the initial\n"
                               "password (PELLIX_INITIAL_PASSWORD, default \"tulipan\"); never from the\n"
                               "command line. Ctrl+C (or SIGTERM, SIGHUP, SIGQUIT) cancels a running task.\n"
                               "At most PELLIX_MAX_OUTPUT bytes of a result are kept (default 256M).\n"
                               "Runs are recorded in the journal ($PELLIX_JOURNAL, else\n"
                               "$XDG_DATA_HOME/pellix/journal.db).\n"
                               "\n"
                               "Exit codes: 0 result printed, 1 the database cannot be reached, 2 bad\n"
                               "usage or argument, 3 start-up failed, 4 the run failed, 130 cancelled.\n"
                               "On several databases: 0 when each gave a result, 1 when any could not be\n"
                               "reached or failed (its section says why), 130 cancelled.\n";

void usageError(const std::string& text)
{
    std::fprintf(stderr, "pellix: %s\n%s", text.c_str(), "Try 'pellix --help'.\n");
}

struct Options {
    bool list = false;
    bool run = false;
    bool help = false;
    bool version = false;
    std::string index;
    std::optional<std::string> arg1, arg2, query, alias, user, clientVersion, format, aliasFile, jobs;
    bool history = false;
    std::optional<std::string> limit, showRun, diff1, diff2;
    // Several databases: a list in --alias, an alias file, or a bound on the runs at once.
    bool fleet() const { return aliasFile || jobs || (alias && alias->find(',') != std::string::npos); }
};

bool isHeadlessOption(std::string_view a)
{
    for (std::string_view o : {"--list", "--run", "--help", "--version", "--history", "--show-run", "--diff"})
        if (a == o || (a.starts_with(o) && a.size() > o.size() && a[o.size()] == '='))
            return true;
    return false;
}

// Returns an error text, or empty when the command line is sound.
std::string parseOptions(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        std::optional<std::string> inlineValue;
        if (auto eq = a.find('='); a.starts_with("--") && eq != std::string_view::npos) {
            inlineValue = std::string(a.substr(eq + 1));
            a = a.substr(0, eq);
        }
        auto value = [&](std::optional<std::string>& slot) -> std::string {
            if (slot)
                return "option " + std::string(a) + " given twice";
            if (inlineValue) {
                slot = inlineValue;
                return {};
            }
            if (i + 1 >= argc)
                return "option " + std::string(a) + " needs a value";
            slot = std::string(argv[++i]);
            return {};
        };
        auto flag = [&](bool& f) -> std::string {
            if (inlineValue)
                return "option " + std::string(a) + " takes no value";
            f = true;
            return {};
        };
        std::string err;
        if (a == "--list")
            err = flag(o.list);
        else if (a == "--help" || a == "-h")
            err = flag(o.help);
        else if (a == "--version")
            err = flag(o.version);
        else if (a == "--run") {
            std::optional<std::string> idx;
            err = o.run ? "option --run given twice" : value(idx);
            o.run = true;
            if (idx)
                o.index = *idx;
        } else if (a == "--arg1")
            err = value(o.arg1);
        else if (a == "--arg2")
            err = value(o.arg2);
        else if (a == "--query")
            err = value(o.query);
        else if (a == "--alias")
            err = value(o.alias);
        else if (a == "--alias-file")
            err = value(o.aliasFile);
        else if (a == "--jobs")
            err = value(o.jobs);
        else if (a == "--user")
            err = value(o.user);
        else if (a == "--client-version")
            err = value(o.clientVersion);
        else if (a == "--history")
            err = flag(o.history);
        else if (a == "--limit")
            err = value(o.limit);
        else if (a == "--show-run")
            err = value(o.showRun);
        else if (a == "--diff") {
            err = value(o.diff1);
            if (err.empty() && (i + 1 >= argc || inlineValue))
                err = "option --diff needs two run ids";
            else if (err.empty())
                o.diff2 = std::string(argv[++i]);
        } else if (a == "--format")
            err = value(o.format);
        else if (a == "--password" || a.starts_with("--password"))
            err = "the password is never taken from the command line: set PELLIX_PASSWORD";
        else
            err = "unknown argument '" + std::string(argv[i]) + "'";
        if (!err.empty())
            return err;
    }
    const int modes = int(o.list) + int(o.run) + int(o.help) + int(o.version) + int(o.history) + int(bool(o.showRun)) +
                      int(bool(o.diff1));
    if (modes > 1)
        return "--list, --run, --history, --show-run, --diff, --help and --version exclude each other";
    if (o.limit && !o.history)
        return "--limit needs --history";
    if (!o.run && (o.arg1 || o.arg2 || o.query || o.alias || o.user || o.clientVersion || o.fleet()))
        return "the options of a task need --run";
    if (o.format && *o.format != "text" && *o.format != "csv" && *o.format != "json")
        return "--format is text, csv or json";
    if (o.format && !o.run && !o.showRun)
        return "--format needs --run or --show-run";
    if (o.alias && o.aliasFile)
        return "--alias and --alias-file exclude each other";
    return {};
}

// The prompts, answered from the command line with the checks the dialogs make.
class OptionDialogs final : public PromptDialogs {
public:
    explicit OptionDialogs(const Options& o) : m_o(o) {}
    std::string error; // why the gathering was stopped

    std::optional<std::string> askOneParameter(std::string_view title, std::string_view label) override
    {
        auto v = parameter(m_o.arg1, "--arg1", title, label);
        return v;
    }
    std::optional<std::pair<std::string, std::string>> askTwoParameters(std::string_view title, std::string_view label1,
                                                                        std::string_view label2) override
    {
        auto v1 = parameter(m_o.arg1, "--arg1", title, label1);
        if (!v1)
            return std::nullopt;
        auto v2 = parameter(m_o.arg2, "--arg2", title, label2);
        if (!v2)
            return std::nullopt;
        return std::make_pair(*v1, *v2);
    }
    std::optional<std::string> askQuery(std::string_view title) override
    {
        if (!m_o.query) {
            error = "the task asks for a query (\"" + std::string(title) + "\"): give it with --query";
            return std::nullopt;
        }
        if (const char* message = CheckPromptInput(PromptInput::Query, *m_o.query)) {
            error = message;
            return std::nullopt;
        }
        return *m_o.query;
    }

private:
    std::optional<std::string> parameter(const std::optional<std::string>& v, const char* option,
                                         std::string_view title, std::string_view label)
    {
        if (!v) {
            error =
                "the task asks for \"" + std::string(label) + "\" (" + std::string(title) + "): give it with " + option;
            return std::nullopt;
        }
        if (const char* message = CheckPromptInput(PromptInput::Parameter, *v)) {
            error = message;
            return std::nullopt;
        }
        return UppercaseParameter(*v);
    }
    const Options& m_o;
};

class CountingReporter final : public Reporter {
public:
    void showMessage(WindowHandle owner, std::string_view caption, std::string_view text) override
    {
        ++count;
        m_inner.showMessage(owner, caption, text);
    }
    int count = 0;

private:
    StderrReporter m_inner;
};

class HeadlessHost final : public RunHost {
public:
    HeadlessHost(int index, PromptDialogs& dialogs) : m_index(index), m_dialogs(dialogs) {}
    std::optional<int> selectedItemData() override { return m_index; }
    PromptDialogs& promptDialogs() override { return m_dialogs; }
    void setStatusText(const std::string&) override {}
    void beginWaitCursor() override {}
    void endWaitCursor() override {}
    // The result is printed from the run's report: no second copy of a large one.
    void setResultText(const std::string&) override {}
    Reporter& reporter() override { return m_reporter; }
    // Ctrl+C and every other terminating signal end the wait instead of the
    // program, so the child is always terminated and the password files deleted.
    bool waitTick() override { return TerminationGuard::caught() != 0; }
    void showNotice(const std::string& text) override { std::fprintf(stderr, "pellix: %s\n", text.c_str()); }

    int messages() const { return m_reporter.count; }

private:
    int m_index;
    PromptDialogs& m_dialogs;
    CountingReporter m_reporter;
};

// The result (or its tables) without its CR before LF, written in blocks so that a result
// near the output cap needs no second copy. On a terminal its control
// characters are shown, not obeyed (escape sequences in table data must not
// drive the terminal); pipes and files get the bytes as they are.
void printResult(const std::string& result, const std::optional<std::string>& format)
{
    // A result's tables instead of its text, when asked for.
    const bool asTables = format == "csv" || format == "json";
    std::string tables;
    if (asTables) {
        std::string plain = result;
        NormalizeLineEnds(plain, LoneCr::Keep);
        const std::vector<results::ResultTable> found = results::ResultTablesOf(plain);
        tables = format == "csv" ? results::TablesAsCsv(found) : results::TablesAsJson(found);
    }
    const std::string& text = asTables ? tables : result;
    const bool terminal = ::isatty(STDOUT_FILENO) == 1;
    constexpr std::size_t kBlock = 64 * 1024;
    std::string out;
    out.reserve(kBlock + 1);
    auto flush = [&] {
        const std::string shown = terminal ? VisibleControls(out) : std::string();
        const std::string& bytes = terminal ? shown : out;
        std::fwrite(bytes.data(), 1, bytes.size(), stdout);
        out.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        out.push_back(text[i]);
        // A full block ends before a byte that starts a character, so none is cut in two.
        if (out.size() >= kBlock && (i + 1 >= text.size() || (static_cast<unsigned char>(text[i + 1]) & 0xC0) != 0x80))
            flush();
    }
    flush();
    std::fflush(stdout);
}

int listTasks()
{
    StderrReporter reporter;
    const Session session = processSession();
    const bool complete = LoadStartupData(session, reporter);
    TaskCatalogue& cat = session.catalogue;
    if (cat.folderCount == 0)
        BuildFolderTable(cat);
    for (int f = 0; f < cat.folderCount; ++f) {
        const TaskFolder& folder = cat.folders[std::size_t(f)];
        std::printf("%s\n", folder.category);
        for (int t : folder.taskIndices)
            std::printf("\t%d\t%s\n", t, cat.tasks[t].label);
    }
    std::fflush(stdout);
    return complete ? kExitOk : kExitStartup;
}

// The databases and the bound of a fleet run; an error text when unsound.
// Without --alias or --alias-file the list stays empty: the start-up alias.
std::string fleetPlan(const Options& o, std::vector<std::string>& aliases, int& jobs)
{
    jobs = kDefaultFleetJobs;
    if (o.jobs) {
        char* end = nullptr;
        errno = 0;
        const long n = std::strtol(o.jobs->c_str(), &end, 10);
        if (o.jobs->empty() || *end != '\0' || errno != 0 || n < 1 || n > kMaxFleetJobs)
            return "--jobs is a number from 1 to " + std::to_string(kMaxFleetJobs);
        jobs = int(n);
    }
    if (o.aliasFile) {
        // A list of databases is small: anything larger is not an alias file.
        constexpr std::size_t kMaxAliasFile = 1 << 20;
        std::ifstream in(*o.aliasFile, std::ios::binary);
        std::string text(kMaxAliasFile + 1, '\0');
        if (!in || (in.read(text.data(), std::streamsize(text.size())), in.bad()))
            return "the alias file '" + *o.aliasFile + "' cannot be read";
        if (std::size_t(in.gcount()) > kMaxAliasFile)
            return "the alias file '" + *o.aliasFile + "' is larger than 1 MB";
        text.resize(std::size_t(in.gcount()));
        aliases = ParseAliasLines(text);
    } else if (o.alias) {
        aliases = SplitAliasList(*o.alias);
    }
    if ((o.alias || o.aliasFile) && aliases.empty())
        return o.aliasFile ? "the alias file '" + *o.aliasFile + "' names no alias" : "--alias names no alias";
    return {};
}

// One task on several databases: the prompts are asked once, every database
// gets the same values, and each section is printed as soon as it and every
// one before it ended, so the output keeps the list order.
int runFleet(const Options& o, const Session& session, int index, const ConnectionSettings& conn,
             const std::vector<std::string>& aliases, int jobs)
{
    OptionDialogs dialogs(o);
    RecordingPrompts prompts(dialogs);
    const std::optional<RunScriptValues> values =
        GatherFleetValues(session.catalogue, index, conn, session.environment, prompts);
    if (!values) {
        std::fprintf(stderr, "pellix: %s\n", dialogs.error.c_str());
        return kExitUsage;
    }
    // Nothing runs on any database when the SQL file cannot be copied.
    if (const std::optional<std::string> problem =
            SqlFileProblem(values->sqlFile, TaskSqlFile(session.catalogue.tasks[index], conn.clientVersionIndex))) {
        std::fprintf(stderr, "%s: %s\n", std::string(kCaptionError).c_str(), problem->c_str());
        return kExitRunError;
    }
    // Each database's run is recorded as it ends; the journal never stops the fleet.
    Journal journal;
    journal.prune(journal.retention(), NowUnixMs());
    auto sayJournalProblem = [&journal] {
        if (const std::string p = journal.takeProblem(); !p.empty())
            std::fprintf(stderr, "pellix: %s\n", p.c_str());
    };
    sayJournalProblem();
    FleetRecorder recorder(&journal, session.catalogue.tasks[index], conn, prompts.values);
    FleetRun fleet(*values, aliases.empty() ? std::vector<std::string>{conn.databaseAlias} : aliases,
                   {jobs, {}, ClientBinFolder(session.environment)});
    std::size_t printed = 0;
    bool failed = false;
    fleet.setFinishedCallback([&](std::size_t, const FleetResult& ended) {
        recorder.record(ended);
        const std::vector<FleetResult>& results = fleet.results();
        for (; printed < results.size() && results[printed].state != FleetState::Waiting &&
               results[printed].state != FleetState::Running;
             ++printed) {
            const FleetResult& r = results[printed];
            printResult("== " + r.alias + "\n", std::nullopt);
            printResult(r.text.empty() || r.text.back() != '\n' ? r.text + "\n" : r.text, o.format);
            if (r.state == FleetState::Unreachable || r.state == FleetState::Error) {
                failed = true;
                std::fprintf(stderr, "pellix: %s: %s\n", r.alias.c_str(),
                             r.state == FleetState::Error ? r.text.c_str() : kUnreachableText);
            }
        }
    });
    bool completed = false;
    {
        TerminationGuard guard;
        completed = fleet.runToEnd([] { return TerminationGuard::caught() != 0; });
    }
    sayJournalProblem();
    if (!completed) {
        std::fprintf(stderr, "pellix: %s\n", kCancelledRunText);
        return kExitCancelled;
    }
    return failed ? kExitUnreachable : kExitOk;
}

// Prints what a single run ended with and returns the exit code.
int showOutcome(const RunReport& report, const OptionDialogs& dialogs, const std::optional<std::string>& format)
{
    switch (report.stage) {
    case RunReport::Stage::PromptCancelled:
        std::fprintf(stderr, "pellix: %s\n", dialogs.error.c_str());
        return kExitUsage;
    case RunReport::Stage::NothingToRun:
        return kExitUsage;
    case RunReport::Stage::ScriptNotWritten:
    case RunReport::Stage::NoSqlFile:
        return kExitRunError;
    case RunReport::Stage::Cancelled:
        std::fprintf(stderr, "pellix: %s\n", kCancelledRunText);
        return kExitCancelled;
    case RunReport::Stage::Ran:
        break;
    }
    printResult(report.resultText, format);
    if (report.startError || report.filesLeft || !report.programError.empty())
        return kExitRunError;
    if (report.resultText == kUnreachableText) {
        std::fprintf(stderr, "pellix: %s\n", kUnreachableText);
        return kExitUnreachable;
    }
    return kExitOk;
}

int runTask(const Options& o)
{
    // The index is checked before start-up only for its form; its range needs the catalogue.
    char* end = nullptr;
    errno = 0;
    const long index = std::strtol(o.index.c_str(), &end, 10);
    if (o.index.empty() || *end != '\0' || errno != 0 || index < 0 || index > 1000000) {
        usageError("'" + o.index + "' is not a task index");
        return kExitUsage;
    }
    int clientVersionIndex = -1;
    if (o.clientVersion) {
        if (*o.clientVersion == "8.x")
            clientVersionIndex = 0;
        else if (*o.clientVersion == "7.x")
            clientVersionIndex = 1;
        else {
            usageError("--client-version is 8.x or 7.x");
            return kExitUsage;
        }
    }
    std::vector<std::string> fleetAliases;
    int fleetJobs = kDefaultFleetJobs;
    if (std::string err = o.fleet() ? fleetPlan(o, fleetAliases, fleetJobs) : std::string(); !err.empty()) {
        usageError(err);
        return kExitUsage;
    }

    StderrReporter startupReporter;
    const Session session = processSession();
    if (!LoadStartupData(session, startupReporter))
        return kExitStartup;
    const TaskCatalogue& cat = session.catalogue;
    if (index >= cat.taskCount) {
        std::fprintf(stderr, "pellix: there is no task %ld (the catalogue holds %d)\n", index, cat.taskCount);
        return kExitUsage;
    }

    ConnectionSettings conn = session.connection;
    if (o.alias)
        conn.databaseAlias = *o.alias;
    if (o.user)
        conn.userName = UppercaseParameter(*o.user); // as the database dialog's user field does
    if (clientVersionIndex >= 0)
        conn.clientVersionIndex = clientVersionIndex;
    if (const char* pw = std::getenv("PELLIX_PASSWORD"))
        conn.password = pw;
    if (o.fleet())
        return runFleet(o, session, int(index), conn, fleetAliases, fleetJobs);

    OptionDialogs dialogs(o);
    RunRecorder recorder(dialogs);
    HeadlessHost host(int(index), recorder.prompts());
    TaskArguments args;
    RunReport report;
    // Opening the journal (SQLite reads its log back and loads the schema)
    // and pruning it go on beside the run, which mostly waits for its
    // client; only the recording itself comes after the output.
    std::unique_ptr<Journal> journal;
    {
        std::jthread opener([&journal] {
            // Ctrl+C and the other terminating signals are for the run's thread.
            sigset_t signals;
            sigemptyset(&signals);
            for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
                sigaddset(&signals, sig);
            pthread_sigmask(SIG_BLOCK, &signals, nullptr);
            journal = std::make_unique<Journal>();
            journal->prune(journal->retention(), NowUnixMs());
        });
        {
            TerminationGuard guard;
            report = RunSelectedTask(host, cat, conn, session.environment, args);
        }
        // The row is taken as the run ends, so its duration leaves out the printing.
        std::optional<JournalRun> ran = recorder.finish(nullptr, cat, conn, report);
        const int rc = showOutcome(report, dialogs, o.format);
        // The user sees the result first: recording and a due checkpoint come
        // after the output is out.
        std::fflush(stdout);
        opener.join();
        // The journal never stops a run: what keeps it from recording is said once.
        if (ran)
            journal->record(*ran);
        if (const std::string p = journal->takeProblem(); !p.empty())
            std::fprintf(stderr, "pellix: %s\n", p.c_str());
        return rc;
    }
}

int journalCommand(const Options& o)
{
    long limit = -1;
    if (o.limit) {
        char* end = nullptr;
        errno = 0;
        limit = std::strtol(o.limit->c_str(), &end, 10);
        if (o.limit->empty() || *end != '\0' || errno != 0 || limit < 0) {
            usageError("'" + *o.limit + "' is not a number of runs");
            return kExitUsage;
        }
    }
    Journal journal;
    if (o.showRun && (o.format == "csv" || o.format == "json")) {
        const bool csv = o.format == "csv";
        return ShowRun(journal, *o.showRun, stdout, stderr, [csv](const std::string& text) {
            const std::vector<results::ResultTable> found = results::ResultTablesOf(text);
            return csv ? results::TablesAsCsv(found) : results::TablesAsJson(found);
        });
    }
    if (o.showRun)
        return ShowRun(journal, *o.showRun, stdout, stderr);
    if (o.diff1)
        return DiffRuns(journal, *o.diff1, *o.diff2, stdout, stderr);
    return PrintHistory(journal, limit, stdout, stderr);
}

} // namespace

int ReportUsageError(const std::string& text)
{
    usageError(text);
    return kExitUsage;
}

std::optional<int> RunHeadlessIfRequested(int argc, char** argv)
{
    bool requested = false;
    for (int i = 1; i < argc; ++i)
        if (isHeadlessOption(argv[i]) || std::string_view(argv[i]) == "-h")
            requested = true;
    if (!requested)
        return std::nullopt;

    std::signal(SIGPIPE, SIG_IGN);
    Options o;
    if (std::string err = parseOptions(argc, argv, o); !err.empty()) {
        usageError(err);
        return kExitUsage;
    }
    if (o.help) {
        std::fputs(kUsage, stdout);
        return kExitOk;
    }
    if (o.version) {
        std::printf("pellix %s\n", PELLIX_VERSION);
        return kExitOk;
    }
    if (o.list)
        return listTasks();
    if (o.history || o.showRun || o.diff1)
        return journalCommand(o);
    return runTask(o);
}

} // namespace pellix
