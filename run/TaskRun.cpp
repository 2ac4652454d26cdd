#include "run/TaskRun.h"

#include "catalogue/ClientEnvironment.h"
#include "catalogue/TaskCatalogue.h"
#include "run/ChildProcess.h"
#include "run/OutputFilter.h"
#include "run/RunScript.h"
#include "run/TaskArguments.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pellix
{

namespace
{

using Clock = std::chrono::steady_clock;

// Begin and end of the wait cursor, paired on every way out of the run.
class WaitCursor
{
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

std::string errorText(int err)
{
    return std::strerror(err);
}

// Removes a file; 0 when it is gone (or was never there), else the error.
int removeFile(const char* name)
{
    if (::unlink(name) == 0 || errno == ENOENT)
        return 0;
    return errno;
}

bool fileExists(const char* name)
{
    struct stat st {
    };
    return ::lstat(name, &st) == 0;
}

// The script holds the password: it is made anew, owner-only, and never
// written through a link or into a file someone else made.
int writePrivateFile(const char* name, std::string_view bytes)
{
    if (int err = removeFile(name))
        return err;
    int fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    int err = 0;
    if (::fchmod(fd, 0600) != 0)
        err = errno;
    std::size_t done = 0;
    while (!err && done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            err = errno;
        } else {
            done += std::size_t(n);
        }
    }
    if (::close(fd) != 0 && !err)
        err = errno;
    if (err)
        ::unlink(name);
    return err;
}

// Two runs in one directory (a second Pellix started there) would share the
// four files: each would delete the other's script and read the other's
// output. The directory itself is locked for the length of a run, so no file
// of its own is needed; where the file system has no locks the run goes on
// unguarded, as before.
class DirectoryLock
{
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
WaitEnd waitForScript(ChildProcess& child, RunHost& host)
{
    const auto start = Clock::now();
    bool seen = false;
    for (;;) {
        if (fileExists(kFlagFile))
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
    }
}

} // namespace

std::string InterpreterPath(const RunOptions& options)
{
    if (!options.interpreter.empty())
        return options.interpreter;
    std::string dir = RunningProgramDirectory();
    if (dir.empty())
        return "pellix-cmd";
    return dir + (dir.back() == '/' ? "" : "/") + "pellix-cmd";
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

    const std::string script = ComposeRunScript(RunScriptValuesFor(cat.tasks[taskIndex], conn, env, args));
    const std::string status = ComposeStatusText(conn.databaseAlias);
    std::memcpy(args.statusText, status.data(), status.size());
    args.statusText[status.size()] = '\0';

    DirectoryLock lock;
    if (lock.busy()) {
        host.reporter().showMessage(host.messageOwner(), kCaptionError, kMsgRunInProgress);
        return clearPane(RunReport::Stage::ScriptNotWritten);
    }

    // Output of an earlier run must never pass for this run's result, and the
    // script's SQL input must be made anew under its own mode.
    int err = 0;
    const char* failedFile = kOutputFile;
    if (!(err = removeFile(kOutputFile))) {
        failedFile = kSqlInputFile;
        if (!(err = removeFile(kSqlInputFile))) {
            failedFile = kRunScriptFile;
            err = writePrivateFile(kRunScriptFile, script);
        }
    }
    if (err) {
        host.reporter().showMessage(host.messageOwner(), kCaptionError,
                                    std::string("The task cannot be run: the file ") + failedFile +
                                        " cannot be written in the current directory (" + errorText(err) + ")");
        return clearPane(RunReport::Stage::ScriptNotWritten);
    }

    WaitCursor cursor(host);
    host.setStatusText(args.statusText);

    ChildProcess child;
    const std::string interpreter = InterpreterPath(options);
    report.startError = child.start(interpreter, {"pellix-cmd", kRunScriptFile});
    if (report.startError) {
        char text[64];
        std::snprintf(text, sizeof text, "There is an error in CreateProcess: %d", report.startError);
        host.reporter().showMessage(host.messageOwner(), kCaptionError, text);
    }

    // Without a child nothing can remove a flag left by an earlier run, so
    // there is nothing to wait for.
    WaitEnd end = child.started() ? waitForScript(child, host) : WaitEnd::ChildEnded;
    child.terminate();

    if (end == WaitEnd::Cancelled) {
        report.stage = RunReport::Stage::Cancelled;
        report.resultText = kCancelledRunText;
    } else {
        report.stage = RunReport::Stage::Ran;
        report.resultText = FilterOutputFile(kOutputFile);
    }

    std::string leftBehind;
    for (const char* name : {kRunScriptFile, kSqlInputFile}) {
        if (int e = removeFile(name)) {
            report.filesLeft = true;
            leftBehind += std::string(leftBehind.empty() ? "" : ", ") + name + " (" + errorText(e) + ")";
        }
    }

    host.setResultText(report.resultText);
    host.setStatusText(" ");
    cursor.end();

    if (report.filesLeft)
        host.reporter().showMessage(host.messageOwner(), kCaptionError,
                                    "The files of the run cannot be deleted: " + leftBehind +
                                        ". They may hold the password in clear text; delete them.");
    return report;
}

} // namespace pellix
