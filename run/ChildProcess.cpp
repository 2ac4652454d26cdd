#include "run/ChildProcess.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <poll.h>
#include <set>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace pellix {

namespace {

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

// The leaders of the children running now (several runs may go on at
// once): the sweep for left-over descendants never touches them.
std::mutex g_leadersMutex;
std::set<pid_t> g_leaders;
int g_subreaperUsers = 0;

// While a child runs, Pellix adopts whatever of its descendants is orphaned,
// so nothing that escaped the process group outlives the run unseen.
void useSubreaper(bool on)
{
    std::lock_guard<std::mutex> lock(g_leadersMutex);
    g_subreaperUsers += on ? 1 : -1;
    if (g_subreaperUsers == (on ? 1 : 0))
        ::prctl(PR_SET_CHILD_SUBREAPER, on ? 1UL : 0UL, 0UL, 0UL, 0UL);
}

void registerLeader(pid_t pid, bool add)
{
    std::lock_guard<std::mutex> lock(g_leadersMutex);
    if (add)
        g_leaders.insert(pid);
    else
        g_leaders.erase(pid);
}

bool isLeader(pid_t pid)
{
    std::lock_guard<std::mutex> lock(g_leadersMutex);
    return g_leaders.count(pid) != 0;
}

std::string readSmallFile(const std::string& path)
{
    std::string out;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return out;
    char buf[4096];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || out.size() > (1u << 20))
            break;
        out.append(buf, std::size_t(n));
    }
    ::close(fd);
    return out;
}

// The pids the kernel lists as children of this process's threads (an
// orphan adopted by a subreaper goes to one of its threads). Reading these
// few lists instead of every process's stat keeps the end of a run cheap;
// nullopt when the kernel keeps no such lists, and every process is looked at.
std::optional<std::vector<long>> listedChildren()
{
    const std::string own = "/proc/self/task/" + std::to_string(long(::syscall(SYS_gettid))) + "/children";
    if (::access(own.c_str(), R_OK) != 0)
        return std::nullopt;
    DIR* tasks = ::opendir("/proc/self/task");
    if (!tasks)
        return std::nullopt;
    std::vector<long> pids;
    while (dirent* e = ::readdir(tasks)) {
        if (e->d_name[0] == '.')
            continue;
        // A thread that ended meanwhile has no list any more: it had no children to hand on.
        const std::string list = readSmallFile("/proc/self/task/" + std::string(e->d_name) + "/children");
        const char* p = list.c_str();
        for (;;) {
            char* end = nullptr;
            const long pid = std::strtol(p, &end, 10);
            if (end == p)
                break;
            pids.push_back(pid);
            p = end;
        }
    }
    ::closedir(tasks);
    return pids;
}

// Every pid /proc shows.
std::vector<long> allProcesses()
{
    std::vector<long> pids;
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return pids;
    while (dirent* e = ::readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(e->d_name, &end, 10);
        if (pid > 0 && *end == '\0')
            pids.push_back(pid);
    }
    ::closedir(proc);
    return pids;
}

// Children of this process that are not run leaders: those whose
// environment carries `mark`, and zombies (whose environment is gone) that
// left our process group, as only run descendants do (the window's other
// children stay in it and are reaped by whoever started them).
std::vector<pid_t> adoptedDescendants(const std::string& mark)
{
    std::vector<pid_t> found;
    const pid_t self = ::getpid();
    std::optional<std::vector<long>> listed = listedChildren();
    const std::vector<long> candidates = listed ? std::move(*listed) : allProcesses();
    for (const long pid : candidates) {
        if (pid <= 0 || pid_t(pid) == self)
            continue;
        const std::string base = "/proc/" + std::to_string(pid);
        const std::string stat = readSmallFile(base + "/stat");
        const auto paren = stat.rfind(')');
        if (paren == std::string::npos || paren + 4 >= stat.size())
            continue;
        char state = 0;
        long ppid = 0;
        long pgrp = 0;
        if (std::sscanf(stat.c_str() + paren + 1, " %c %ld %ld", &state, &ppid, &pgrp) != 3 || ppid != long(self))
            continue;
        if (isLeader(pid_t(pid)))
            continue;
        const std::string env = readSmallFile(base + "/environ");
        const std::string needle = mark + '\0';
        if ((state == 'Z' && pgrp != long(::getpgrp())) || env.starts_with(needle) ||
            env.find('\0' + needle) != std::string::npos)
            found.push_back(pid_t(pid));
    }
    return found;
}

std::atomic<unsigned> g_runCounter{0};

// A zero core size limit for this process, and so for every child it starts.
void noCoreFiles()
{
    struct rlimit core {};
    if (::getrlimit(RLIMIT_CORE, &core) == 0 && core.rlim_cur != 0) {
        core.rlim_cur = 0;
        ::setrlimit(RLIMIT_CORE, &core);
    }
}

} // namespace

void ProtectProcessSecrets()
{
    ::prctl(PR_SET_DUMPABLE, 0UL, 0UL, 0UL, 0UL);
    noCoreFiles();
}

int ChildProcess::start(const std::string& program, const std::vector<std::string>& args, const std::string& workDir)
{
    terminate();
    m_errors.clear();
    // The client may hold the password in memory: no core file of it, ever.
    noCoreFiles();
    int errorPipe[2] = {-1, -1};
    if (m_errorCapacity > 0 && ::pipe2(errorPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return errno;
    // The child's end blocks as a pipe normally does; only ours never waits.
    if (errorPipe[1] >= 0)
        if (const int fl = ::fcntl(errorPipe[1], F_GETFL); fl >= 0)
            ::fcntl(errorPipe[1], F_SETFL, fl & ~O_NONBLOCK);
    SpawnSetup s;
    if (!workDir.empty())
        posix_spawn_file_actions_addchdir_np(&s.actions, workDir.c_str());
    posix_spawn_file_actions_addopen(&s.actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&s.actions, 1, "/dev/null", O_WRONLY, 0);
    if (errorPipe[1] >= 0)
        posix_spawn_file_actions_adddup2(&s.actions, errorPipe[1], 2);
    else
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

    // The password never reaches the children's environment; the mark lets
    // the end of the run find descendants that left the process group.
    m_mark = "PELLIX_RUN=" + std::to_string(::getpid()) + "." + std::to_string(++g_runCounter);
    const std::string passwordPrefix = std::string(kPasswordVariable) + "=";
    std::string path;
    if (!m_pathFront.empty()) {
        const char* old = std::getenv("PATH");
        path = "PATH=" + m_pathFront + (old && *old ? ":" + std::string(old) : std::string());
    }
    std::vector<char*> envp;
    for (char** e = environ; e && *e; ++e)
        if (std::strncmp(*e, passwordPrefix.c_str(), passwordPrefix.size()) != 0 &&
            std::strncmp(*e, "PELLIX_RUN=", 11) != 0 && (path.empty() || std::strncmp(*e, "PATH=", 5) != 0))
            envp.push_back(*e);
    if (!path.empty())
        envp.push_back(path.data());
    envp.push_back(const_cast<char*>(m_mark.c_str()));
    envp.push_back(nullptr);

    useSubreaper(true);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, program.c_str(), &s.actions, &s.attr, argv.data(), envp.data());
    if (errorPipe[1] >= 0)
        ::close(errorPipe[1]);
    m_errorFd = errorPipe[0];
    if (rc != 0) {
        closeErrors();
        useSubreaper(false);
        return rc;
    }
    registerLeader(pid, true);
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

void ChildProcess::readErrors()
{
    if (m_errorFd < 0)
        return;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(m_errorFd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return; // nothing more for now (EAGAIN), or the pipe failed
        if (n == 0) {
            closeErrors(); // every writer has gone
            return;
        }
        if (m_errors.size() < m_errorCapacity)
            m_errors.append(buf, std::min(std::size_t(n), m_errorCapacity - m_errors.size()));
    }
}

void ChildProcess::closeErrors()
{
    if (m_errorFd >= 0)
        ::close(m_errorFd);
    m_errorFd = -1;
}

void ChildProcess::terminate()
{
    if (m_pid <= 0) {
        closeErrors();
        return;
    }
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
    registerLeader(pid, false);
    if (m_pidfd >= 0)
        ::close(m_pidfd);
    m_pidfd = -1;
    m_pid = -1;
    m_ended = true;
    // The group's other members die of the SIGKILL a moment later and come
    // to this process, their subreaper, as they do: wait (briefly) until the
    // group is empty, reaping them, so none is left behind as a zombie.
    for (int waited = 0; waited < 500 && ::kill(-pid, 0) == 0; waited += 5) {
        endDescendants();
        sleepMs(5);
    }
    endDescendants();
    useSubreaper(false);
    // Every writer of the pipe has ended: what is left in it is the last word.
    readErrors();
    closeErrors();
}

void ChildProcess::endDescendants()
{
    // Each one ended hands its own children to us in turn; a bound keeps a
    // fork bomb from holding the run forever.
    for (int round = 0; round < 100; ++round) {
        const std::vector<pid_t> left = adoptedDescendants(m_mark);
        if (left.empty())
            return;
        for (pid_t p : left) {
            ::kill(p, SIGKILL);
            int status = 0;
            while (::waitpid(p, &status, 0) < 0 && errno == EINTR) {
            }
        }
    }
}

} // namespace pellix
