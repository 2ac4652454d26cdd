// A hidden child process: its own process group, standard streams on
// /dev/null, the parent's environment and directory. Terminating it ends the
// whole group, and the child is always reaped.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace pellix
{

class ChildProcess
{
public:
    ChildProcess() = default;
    ~ChildProcess() { terminate(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts `program` (a path) with `args` (argv[0] included). Returns 0, or
    // the error number of the failed start (the program missing, not
    // executable, ...).
    int start(const std::string& program, const std::vector<std::string>& args);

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
    pid_t m_pid = -1;
    int m_pidfd = -1;
    bool m_ended = false;
};

} // namespace pellix
