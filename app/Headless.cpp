#include "app/Headless.h"

#include "catalogue/ClientEnvironment.h"
#include "catalogue/Reporter.h"
#include "catalogue/Startup.h"
#include "catalogue/TaskCatalogue.h"
#include "results/ResultTables.h"
#include "results/TableExport.h"
#include "run/TaskArguments.h"
#include "run/TaskRun.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#ifndef PELLIX_VERSION
#define PELLIX_VERSION "3.0"
#endif

namespace pellix
{

namespace
{

// Exit codes of the headless mode.
enum ExitCode {
    kExitOk = 0,          // a result was produced
    kExitUnreachable = 1, // "The database cannot be reached" (still printed)
    kExitUsage = 2,       // bad option, bad index, missing, empty or too long argument
    kExitStartup = 3,     // no SQL*Plus client found at start-up
    kExitRunError = 4,    // the run reported an error (script not written, interpreter not started, files left)
    kExitCancelled = 130, // Ctrl+C during the run
};

constexpr const char* kUsage = "usage: pellix [--demo | --last-folder] [--list | --run INDEX [options] | --help |\n"
                               "              --version]\n"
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
                               "  -h, --help                 print this help\n"
                               "  --version                  print the version\n"
                               "\n"
                               "The password is taken from PELLIX_PASSWORD when set, else the initial\n"
                               "password (PELLIX_INITIAL_PASSWORD, default \"tulipan\"); never from the\n"
                               "command line. Ctrl+C cancels a running task.\n"
                               "\n"
                               "Exit codes: 0 result printed, 1 the database cannot be reached, 2 bad\n"
                               "usage or argument, 3 start-up failed, 4 the run failed, 130 cancelled.\n";

volatile std::sig_atomic_t g_interrupted = 0;

extern "C" void onInterrupt(int)
{
    g_interrupted = 1;
}

// Ctrl+C ends the wait instead of the program, so the child is always
// terminated and the password files deleted.
class InterruptGuard
{
public:
    InterruptGuard()
    {
        g_interrupted = 0;
        struct sigaction sa {
        };
        sa.sa_handler = onInterrupt;
        sigemptyset(&sa.sa_mask);
        ::sigaction(SIGINT, &sa, &m_oldInt);
        ::sigaction(SIGTERM, &sa, &m_oldTerm);
    }
    ~InterruptGuard()
    {
        ::sigaction(SIGINT, &m_oldInt, nullptr);
        ::sigaction(SIGTERM, &m_oldTerm, nullptr);
    }

private:
    struct sigaction m_oldInt {
    };
    struct sigaction m_oldTerm {
    };
};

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
    std::optional<std::string> arg1, arg2, query, alias, user, clientVersion, format;
};

bool isHeadlessOption(std::string_view a)
{
    for (std::string_view o : {"--list", "--run", "--help", "--version"})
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
        else if (a == "--user")
            err = value(o.user);
        else if (a == "--client-version")
            err = value(o.clientVersion);
        else if (a == "--format")
            err = value(o.format);
        else if (a == "--password" || a.starts_with("--password"))
            err = "the password is never taken from the command line: set PELLIX_PASSWORD";
        else
            err = "unknown argument '" + std::string(argv[i]) + "'";
        if (!err.empty())
            return err;
    }
    const int modes = int(o.list) + int(o.run) + int(o.help) + int(o.version);
    if (modes > 1)
        return "--list, --run, --help and --version exclude each other";
    if (!o.run && (o.arg1 || o.arg2 || o.query || o.alias || o.user || o.clientVersion))
        return "the options of a task need --run";
    if (o.format && *o.format != "text" && *o.format != "csv" && *o.format != "json")
        return "--format is text, csv or json";
    if (o.format && !o.run)
        return "--format needs --run";
    return {};
}

// The prompts, answered from the command line with the checks the dialogs make.
class OptionDialogs final : public PromptDialogs
{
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
        if (IsBlankInput(*m_o.query)) {
            error = "The SQL code is empty";
            return std::nullopt;
        }
        if (EncodeQuery(*m_o.query).size() > kMaxArgumentLength) {
            error = "The SQL code is too long: quoted for the client it must fit in 999 characters";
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
        if (IsBlankInput(*v)) {
            error = "The parameter is empty";
            return std::nullopt;
        }
        if (v->size() > kMaxArgumentLength) {
            error = "The parameter is too long: at most 999 characters";
            return std::nullopt;
        }
        return UppercaseParameter(*v);
    }
    const Options& m_o;
};

class CountingReporter final : public Reporter
{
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

class HeadlessHost final : public RunHost
{
public:
    HeadlessHost(int index, OptionDialogs& dialogs) : m_index(index), m_dialogs(dialogs) {}
    std::optional<int> selectedItemData() override { return m_index; }
    PromptDialogs& promptDialogs() override { return m_dialogs; }
    void setStatusText(const std::string&) override {}
    void beginWaitCursor() override {}
    void endWaitCursor() override {}
    void setResultText(const std::string& text) override { result = text; }
    Reporter& reporter() override { return m_reporter; }
    bool waitTick() override { return g_interrupted != 0; }

    std::string result;
    int messages() const { return m_reporter.count; }

private:
    int m_index;
    OptionDialogs& m_dialogs;
    CountingReporter m_reporter;
};

// The result with LF line ends, or its tables in the format asked for.
void printResult(const std::string& text, const std::optional<std::string>& format)
{
    std::string out;
    out.reserve(text.size() + 1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        out.push_back(text[i]);
    }
    if (format == "csv")
        out = results::TablesAsCsv(results::ResultTablesOf(out));
    else if (format == "json")
        out = results::TablesAsJson(results::ResultTablesOf(out));
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
}

int listTasks()
{
    StderrReporter reporter;
    const bool complete = LoadStartupData(reporter);
    TaskCatalogue& cat = taskCatalogue();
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

    StderrReporter startupReporter;
    if (!LoadStartupData(startupReporter))
        return kExitStartup;
    const TaskCatalogue& cat = taskCatalogue();
    if (index >= cat.taskCount) {
        std::fprintf(stderr, "pellix: there is no task %ld (the catalogue holds %d)\n", index, cat.taskCount);
        return kExitUsage;
    }

    ConnectionSettings conn = connectionSettings();
    if (o.alias)
        conn.databaseAlias = *o.alias;
    if (o.user)
        conn.userName = *o.user;
    if (clientVersionIndex >= 0)
        conn.clientVersionIndex = clientVersionIndex;
    if (const char* pw = std::getenv("PELLIX_PASSWORD"))
        conn.password = pw;

    OptionDialogs dialogs(o);
    HeadlessHost host(int(index), dialogs);
    TaskArguments args;
    RunReport report;
    {
        InterruptGuard guard;
        report = RunSelectedTask(host, cat, conn, clientEnvironment(), args);
    }

    switch (report.stage) {
    case RunReport::Stage::PromptCancelled:
        std::fprintf(stderr, "pellix: %s\n", dialogs.error.c_str());
        return kExitUsage;
    case RunReport::Stage::NothingToRun:
        return kExitUsage;
    case RunReport::Stage::ScriptNotWritten:
        return kExitRunError;
    case RunReport::Stage::Cancelled:
        std::fprintf(stderr, "pellix: %s\n", kCancelledRunText);
        return kExitCancelled;
    case RunReport::Stage::Ran:
        break;
    }
    printResult(report.resultText, o.format);
    if (report.startError || report.filesLeft)
        return kExitRunError;
    if (report.resultText == kUnreachableText) {
        std::fprintf(stderr, "pellix: %s\n", kUnreachableText);
        return kExitUnreachable;
    }
    return kExitOk;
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
    return runTask(o);
}

} // namespace pellix
