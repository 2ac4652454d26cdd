// A hidden child process: its own process group, standard streams on
// /dev/null, the parent's environment (without PELLIX_PASSWORD) and
// directory, no core dumps. Terminating it ends the whole group and every
// descendant that left it (setsid, daemons: Pellix is their subreaper while
// the child runs), and the child is always reaped.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace pellix {

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess() { terminate(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts `program` (a path) with `args` (argv[0] included). Returns 0, or
    // the error number of the failed start (the program missing, not
    // executable, ...).
    // `workDir`, when not empty, is the child's current directory.
    int start(const std::string& program, const std::vector<std::string>& args, const std::string& workDir = {});

    // Before start(): `dir` goes first on the child's PATH (its environment
    // only; the parent's stays as it is). Empty: PATH as inherited.
    void setPathFront(std::string dir) { m_pathFront = std::move(dir); }
    // Before start(): the child's standard error goes to a pipe instead of
    // /dev/null, and the first `capacity` bytes written to it are kept (the
    // rest is read and dropped, so a chatty child never blocks on it).
    void captureErrors(std::size_t capacity) { m_errorCapacity = capacity; }
    // Takes what the child has written to its standard error so far, without
    // waiting; terminate() takes the rest.
    void readErrors();
    const std::string& errors() const { return m_errors; }

    bool started() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }

    // True once the child itself has ended. The child stays unreaped until
    // terminate(), so its process group id cannot be taken by another process.
    bool hasEnded();

    // Sleeps at most `timeoutMs`, waking early when the child ends.
    void waitForEnd(int timeoutMs);

    // Ends everything left in the child's process group (SIGTERM, a short
    // grace, then SIGKILL) and reaps the child. Safe to call more than once.
    void terminate();

private:
    void endDescendants();
    void closeErrors();

    pid_t m_pid = -1;
    std::string m_pathFront;
    std::size_t m_errorCapacity = 0;
    int m_errorFd = -1; // read end of the standard error pipe
    std::string m_errors;
    std::string m_mark; // "PELLIX_RUN=..." in the child's environment, inherited by its descendants
    int m_pidfd = -1;
    bool m_ended = false;
};

// The environment variable that never reaches a child: it carries the password.
inline constexpr const char* kPasswordVariable = "PELLIX_PASSWORD";

// Keeps the password out of core dumps: the process becomes non-dumpable
// (no core, no ptrace by other processes of the user) and its core size
// limit, which its children inherit, drops to zero.
void ProtectProcessSecrets();

} // namespace pellix
