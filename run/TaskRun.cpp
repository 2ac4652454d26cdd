#include "run/TaskRun.h"

#include "base/Paths.h"
#include "catalogue/ClientEnvironment.h"
#include "catalogue/TaskCatalogue.h"
#include "run/ChildProcess.h"
#include "run/InterpreterMessages.h"
#include "run/RunFolder.h"
#include "run/RunOutput.h"
#include "run/RunScript.h"
#include "run/TaskArguments.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pellix {

namespace {

using Clock = std::chrono::steady_clock;

// Begin and end of the wait cursor, paired on every way out of the run.
class WaitCursor {
public:
    explicit WaitCursor(RunHost& host) : m_host(host) { m_host.beginWaitCursor(); }
    ~WaitCursor() { end(); }
    void end()
    {
        if (m_on) {
            m_on = false;
            m_host.endWaitCursor();
        }
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    RunHost& m_host;
    bool m_on = true;
};

std::string errorText(int err) { return std::strerror(err); }

// Removes a file; 0 when it is gone (or was never there), else the error.
int removeFile(const char* name)
{
    if (::unlink(name) == 0 || errno == ENOENT)
        return 0;
    return errno;
}

bool fileExists(const char* name)
{
    struct stat st {};
    return ::lstat(name, &st) == 0;
}

// Two runs in one directory (a second Pellix started there) would share the
// four files: each would delete the other's script and read the other's
// output. The directory itself is locked for the length of a run, so no file
// of its own is needed; where the file system has no locks the run goes on
// unguarded, as before.
class DirectoryLock {
public:
    DirectoryLock()
    {
        m_fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            m_busy = errno == EWOULDBLOCK;
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~DirectoryLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;
    bool busy() const { return m_busy; }

private:
    int m_fd = -1;
    bool m_busy = false;
};

enum class WaitEnd { FlagGone, ChildEnded, NoFlag, Cancelled };

// The flag-file protocol as the script sees it, without its fixed sleeps:
// the end is noticed as soon as the flag goes or the child ends, and a
// script that never creates the flag is given up after the deadline.
WaitEnd waitForScript(ChildProcess& child, RunHost& host, const std::string& flagFile)
{
    const auto start = Clock::now();
    bool seen = false;
    long shownSeconds = 0;
    host.showElapsed(shownSeconds);
    for (;;) {
        if (const long s = long(std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start).count());
            s != shownSeconds) {
            shownSeconds = s;
            host.showElapsed(s);
        }
        if (fileExists(flagFile.c_str()))
            seen = true;
        else if (seen)
            return WaitEnd::FlagGone;
        if (child.hasEnded())
            return WaitEnd::ChildEnded;
        if (!seen && Clock::now() - start >= std::chrono::milliseconds(kFlagDeadlineMs))
            return WaitEnd::NoFlag;
        if (host.waitTick())
            return WaitEnd::Cancelled;
        child.waitForEnd(kPollIntervalMs);
        child.readErrors();
    }
}

// True the first time a directory is named with a reason: the user is told
// once, not at every run.
bool firstNotice(const std::string& key)
{
    static std::mutex mutex;
    static std::set<std::string> told;
    std::lock_guard<std::mutex> lock(mutex);
    return told.insert(key).second;
}

} // namespace

std::string PrivateFolderNotice(const std::string& reason)
{
    return "The current directory is " + reason +
           ": the files of the run, which hold the password, go to a private folder instead";
}

std::string InterpreterPath(const RunOptions& options)
{
    if (!options.interpreter.empty())
        return options.interpreter;
    std::string dir = programDirectory();
    if (dir.empty())
        return "pellix-cmd";
    return dir + (dir.back() == '/' ? "" : "/") + "pellix-cmd";
}

std::string ClientBinFolder(const ClientEnvironment& env)
{
    if (env.oracleHome.empty())
        return {};
    std::string home = ResolveFromCurrentDirectory(nativePath(env.oracleHome));
    while (home.size() > 1 && home.back() == '/')
        home.pop_back();
    return home + (home == "/" ? "bin" : "/bin");
}

std::optional<std::string> SqlFileProblem(const std::string& sqlFile, std::string_view shownAs)
{
    const std::string path = TypedFilePath(sqlFile);
    const std::string head =
        "The task cannot be run: its SQL file " + (shownAs.empty() ? sqlFile : std::string(shownAs));
    if (path.empty())
        return std::string("The task cannot be run: the catalogue gives it no SQL file");
    // As the interpreter opens it: never blocking on a FIFO, a regular file only.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT || err == ENOTDIR)
            return head + " cannot be found";
        return head + " cannot be read (" + errorText(err) + ")";
    }
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    if (!regular)
        return head + " is not a file";
    return std::nullopt;
}

RunReport RunSelectedTask(RunHost& host, const TaskCatalogue& cat, const ConnectionSettings& conn,
                          const ClientEnvironment& env, TaskArguments& args, const RunOptions& options)
{
    RunReport report;
    auto clearPane = [&](RunReport::Stage stage) {
        report.stage = stage;
        report.resultText.clear();
        host.setResultText(report.resultText);
        return report;
    };

    const std::optional<int> item = host.selectedItemData();
    // The tree only holds valid indices; anything else is treated as a folder.
    if (!item || *item < 0 || *item >= cat.taskCount)
        return clearPane(RunReport::Stage::NothingToRun);
    const int taskIndex = *item;
    report.taskIndex = taskIndex;

    if (!GatherTaskArguments(cat, taskIndex, args, host.promptDialogs()))
        return clearPane(RunReport::Stage::PromptCancelled);

    RunScriptValues values = RunScriptValuesFor(cat.tasks[taskIndex], conn, env, args);
    // A SQL file the batch cannot copy would give SQL*Plus a script without
    // the task and an empty result that looks like success.
    if (const std::optional<std::string> problem = SqlFileProblem(values.sqlFile)) {
        host.reporter().showMessage(host.messageOwner(), kCaptionError, *problem);
        return clearPane(RunReport::Stage::NoSqlFile);
    }

    // A directory that another account can write or owns never gets the
    // password files: the run goes through a private folder, with the
    // task's SQL file named from here so that the same SQL runs.
    std::unique_ptr<RunFolder> folder;
    report.sharedReason = SharedFolderReason(".");
    if (!report.sharedReason.empty()) {
        std::string why;
        folder = RunFolder::CreatePrivate(why);
        if (!folder) {
            host.reporter().showMessage(host.messageOwner(), kCaptionError,
                                        "The task cannot be run: the current directory is " + report.sharedReason +
                                            " and no private folder can be made for the files of the run (" + why +
                                            ")");
            return clearPane(RunReport::Stage::ScriptNotWritten);
        }
        values.sqlFile = ResolveFromCurrentDirectory(values.sqlFile);
    } else {
        folder = std::make_unique<RunFolder>();
    }
    auto file = [&folder](const char* name) { return folder->path(name); };

    const std::string script = ComposeRunScript(values);
    const std::string status = ComposeStatusText(conn.databaseAlias);
    std::memcpy(args.statusText, status.data(), status.size());
    args.statusText[status.size()] = '\0';

    // A private folder is the run's alone: no lock is needed there, and a
    // lock another account holds on a shared directory blocks nothing.
    std::optional<DirectoryLock> lock;
    if (!folder->isPrivate())
        lock.emplace();
    if (lock && lock->busy()) {
        host.reporter().showMessage(host.messageOwner(), kCaptionError, kMsgRunInProgress);
        return clearPane(RunReport::Stage::ScriptNotWritten);
    }

    // Output of an earlier run must never pass for this run's result, and the
    // script's SQL input must be made anew under its own mode. A flag left by
    // a run that died is only removed where it can be: the wait copes with
    // one that stays.
    removeFile(file(kFlagFile).c_str());
    int err = 0;
    const char* failedFile = kOutputFile;
    if (!(err = removeFile(file(kOutputFile).c_str()))) {
        failedFile = kSqlInputFile;
        if (!(err = removeFile(file(kSqlInputFile).c_str()))) {
            failedFile = kRunScriptFile;
            err = WritePrivateFile(file(kRunScriptFile), script);
        }
    }
    if (err) {
        host.reporter().showMessage(
            host.messageOwner(), kCaptionError,
            std::string("The task cannot be run: the file ") + failedFile + " cannot be written in the " +
                (folder->isPrivate() ? "private folder " + folder->directory() : std::string("current directory")) +
                " (" + errorText(err) + ")");
        return clearPane(RunReport::Stage::ScriptNotWritten);
    }

    WaitCursor cursor(host);
    host.setStatusText(args.statusText);

    ChildProcess child;
    child.setPathFront(ClientBinFolder(env));
    child.captureErrors(kInterpreterErrorCapacity);
    const std::string interpreter = InterpreterPath(options);
    report.startError = child.start(interpreter, {"pellix-cmd", kRunScriptFile}, folder->directory());
    if (report.startError) {
        char text[64];
        std::snprintf(text, sizeof text, "There is an error in CreateProcess: %d", report.startError);
        host.reporter().showMessage(host.messageOwner(), kCaptionError, text);
    }

    // Without a child nothing can remove a flag left by an earlier run, so
    // there is nothing to wait for.
    WaitEnd end = child.started() ? waitForScript(child, host, file(kFlagFile)) : WaitEnd::ChildEnded;
    child.terminate();

    if (end == WaitEnd::Cancelled) {
        report.stage = RunReport::Stage::Cancelled;
        report.resultText = kCancelledRunText;
    } else {
        report.stage = RunReport::Stage::Ran;
        report.resultText = ReadRunOutput(file(kOutputFile), OutputCap(options.maxOutputBytes));
        if (std::optional<std::string> failure = ProgramStartFailure(child.errors()))
            report.programError = std::move(*failure);
    }

    std::string leftBehind;
    for (const char* name : {kRunScriptFile, kSqlInputFile}) {
        if (int e = removeFile(file(name).c_str())) {
            report.filesLeft = true;
            leftBehind += std::string(leftBehind.empty() ? "" : ", ") + name + " (" + errorText(e) + ")";
        }
    }

    // A private folder goes with everything in it, output included.
    folder->remove();

    try {
        host.setResultText(report.resultText);
    } catch (const std::bad_alloc&) {
        // The pane's own copy of a result near the cap did not fit.
        report.resultText = kOutputTooLargeText;
        host.setResultText(report.resultText);
    }
    host.setStatusText(" ");
    cursor.end();
    if (!report.sharedReason.empty() && firstNotice(ResolveFromCurrentDirectory(".") + "\n" + report.sharedReason))
        host.showNotice(PrivateFolderNotice(report.sharedReason));

    // The client never ran: its empty output is no result.
    if (!report.programError.empty())
        host.reporter().showMessage(host.messageOwner(), kCaptionError, report.programError);
    if (report.filesLeft)
        host.reporter().showMessage(host.messageOwner(), kCaptionError,
                                    "The files of the run cannot be deleted: " + leftBehind +
                                        ". They may hold the password in clear text; delete them.");
    return report;
}

} // namespace pellix
