#include "run/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace pellix
{

namespace
{

void sleepMs(int ms)
{
    struct timespec ts {
        ms / 1000, long(ms % 1000) * 1000000L
    };
    while (::nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    SpawnSetup()
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attr);
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
    }
};

} // namespace

int ChildProcess::start(const std::string& program, const std::vector<std::string>& args)
{
    terminate();
    SpawnSetup s;
    posix_spawn_file_actions_addopen(&s.actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&s.actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&s.actions, 1, 2);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    // Nothing of ours (sockets, the window system's descriptors) leaks into the script.
    posix_spawn_file_actions_addclosefrom_np(&s.actions, 3);
#endif

    // Its own group, so that a terminate reaches whatever the script started;
    // signals as a fresh process would have them (the headless mode catches SIGINT).
    short flags = POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    posix_spawnattr_setflags(&s.attr, flags);
    posix_spawnattr_setpgroup(&s.attr, 0);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&s.attr, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE, SIGCHLD, SIGUSR1, SIGUSR2})
        sigaddset(&defaults, sig);
    posix_spawnattr_setsigdefault(&s.attr, &defaults);

    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    pid_t pid = -1;
    int rc = posix_spawn(&pid, program.c_str(), &s.actions, &s.attr, argv.data(), environ);
    if (rc != 0)
        return rc;
    m_pid = pid;
    m_ended = false;
#ifdef SYS_pidfd_open
    m_pidfd = int(::syscall(SYS_pidfd_open, pid, 0));
#endif
    return 0;
}

bool ChildProcess::hasEnded()
{
    if (m_pid <= 0)
        return true;
    if (m_ended)
        return true;
    siginfo_t info{};
    // WNOWAIT: learn of the end but leave the zombie, which keeps the group id ours.
    const int rc = ::waitid(P_PID, id_t(m_pid), &info, WEXITED | WNOHANG | WNOWAIT);
    if (rc == 0 && info.si_pid == m_pid)
        m_ended = true;
    else if (rc < 0 && errno == ECHILD)
        m_ended = true; // someone else reaped it; nothing left to wait for
    return m_ended;
}

void ChildProcess::waitForEnd(int timeoutMs)
{
    if (timeoutMs <= 0)
        return;
    if (m_pidfd >= 0 && !m_ended) {
        struct pollfd p {
            m_pidfd, POLLIN, 0
        };
        int rc = ::poll(&p, 1, timeoutMs);
        if (rc >= 0 || errno == EINTR)
            return;
    }
    sleepMs(timeoutMs < 5 ? timeoutMs : 5);
}

void ChildProcess::terminate()
{
    if (m_pid <= 0)
        return;
    const pid_t pid = m_pid;
    // The leader is alive or an unreaped zombie here, so -pid still names its group.
    ::kill(-pid, SIGTERM);
    for (int waited = 0; waited < 200 && !hasEnded(); waited += 5)
        waitForEnd(5);
    // Whatever the script started and did not end with it goes too.
    ::kill(-pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (m_pidfd >= 0)
        ::close(m_pidfd);
    m_pidfd = -1;
    m_pid = -1;
    m_ended = true;
}

} // namespace pellix
