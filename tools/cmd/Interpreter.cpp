#include "tools/cmd/Interpreter.h"

#include "base/Paths.h"
#include "catalogue/ClientEnvironment.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace pellix::cmd {

namespace {

// Opens a regular file for reading, or gives -1: a FIFO or a device named in
// a batch must never block the interpreter.
int openRegularFile(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        fd = -1;
    }
    return fd;
}

bool writeAll(int fd, std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += std::size_t(n);
    }
    return true;
}

bool isExecutableFile(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

} // namespace

std::optional<std::string> FindProgram(const std::string& rawName, const std::string& oracleHome)
{
    const std::string name = nativePath(rawName);
    if (name.empty())
        return std::nullopt;
    if (name.find('/') != std::string::npos)
        return isExecutableFile(name) ? std::optional<std::string>(name) : std::nullopt;
    // Never the current directory (unlike the Windows interpreter), nor a
    // relative PATH entry: in a folder another account can write, a planted
    // "sqlplus" would run as the user and read the password.
    auto inDirectory = [&name](std::string_view dir) -> std::optional<std::string> {
        if (dir.empty() || dir.front() != '/')
            return std::nullopt;
        std::string candidate = std::string(dir) + (dir.back() == '/' ? "" : "/") + name;
        return isExecutableFile(candidate) ? std::optional<std::string>(candidate) : std::nullopt;
    };
    if (!oracleHome.empty())
        if (auto found = inDirectory(nativePath(oracleHome) + "/bin"))
            return found;
    const char* path = std::getenv("PATH");
    if (!path)
        return std::nullopt;
    std::string_view dirs(path);
    while (true) {
        auto colon = dirs.find(':');
        if (auto found = inDirectory(dirs.substr(0, colon)))
            return found;
        if (colon == std::string_view::npos)
            break;
        dirs.remove_prefix(colon + 1);
    }
    return std::nullopt;
}

std::optional<std::string> FindProgram(const std::string& name) { return FindProgram(name, DetectOracleHome()); }

void Interpreter::message(const std::string& text) { writeAll(m_err, text + "\n"); }

int Interpreter::openTarget(const Redirection& r)
{
    const std::string path = nativePath(r.target);
    // Non-blocking, so a FIFO left where a file should be (a stale flag
    // file, say) fails at once instead of waiting forever for a reader. Never
    // through a link, and not truncated before it is known to be ours: in a
    // folder another account can write, a planted link or file must not get
    // one of the user's files overwritten or a password written where that
    // account can read it.
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW | (r.append ? O_APPEND : 0);
    int fd = ::open(path.c_str(), flags, 0600);
    if (fd < 0) {
        const int err = errno;
        message("The file " + r.target + " cannot be opened: " +
                (err == ELOOP ? std::string("it is a symbolic link") : std::string(std::strerror(err))));
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_nlink != 1) {
        message("The file " + r.target + " cannot be opened: it is not a regular file of the user's own");
        ::close(fd);
        return -1;
    }
    if (const int fl = ::fcntl(fd, F_GETFL); fl >= 0)
        ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    if (!r.append) {
        // ">" makes the file anew, so it gets a new file's mode even where an
        // older file of ours stood: these files may carry a password.
        if (::ftruncate(fd, 0) != 0) {
            message("The file " + r.target + " cannot be opened: " + std::strerror(errno));
            ::close(fd);
            return -1;
        }
        ::fchmod(fd, 0600);
    }
    return fd;
}

void Interpreter::typeFile(const std::string& rawPath, int outFd)
{
    const int fd = openRegularFile(nativePath(rawPath));
    if (fd < 0) {
        message("The system cannot find the file specified.");
        m_errorLevel = 1;
        return;
    }
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        writeAll(outFd, std::string_view(buf, std::size_t(n)));
    }
    ::close(fd);
    m_errorLevel = 0;
}

void Interpreter::runProgram(const BatchLine& line, int outFd)
{
    const std::string& name = line.args.front();
    if (!m_oracleHome)
        m_oracleHome = DetectOracleHome();
    auto program = FindProgram(name, *m_oracleHome);
    if (!program) {
        message("'" + name +
                "' is not recognized as an internal or external command,\noperable program or batch file.");
        m_errorLevel = 9009;
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (outFd != 1)
        posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    if (m_err != 2)
        posix_spawn_file_actions_adddup2(&actions, m_err, 2);

    std::vector<char*> argv;
    argv.reserve(line.args.size() + 1);
    for (const std::string& a : line.args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    pid_t pid = -1;
    int rc = posix_spawn(&pid, program->c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        message("'" + name + "' cannot be started: " + std::strerror(rc));
        m_errorLevel = 9009;
        return;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_errorLevel = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

std::optional<int> Interpreter::runLine(const BatchLine& line)
{
    using Kind = BatchLine::Kind;
    switch (line.kind) {
    case Kind::Empty:
    case Kind::Comment:
        return std::nullopt;
    case Kind::Unsupported:
    case Kind::SyntaxError:
        message(line.text);
        m_errorLevel = 1;
        return std::nullopt;
    case Kind::EchoState:
        m_echoOn = line.echoOn;
        return std::nullopt;
    case Kind::Exit:
        return line.exitCode;
    default:
        break;
    }

    // Every redirection target is opened (and ">" emptied) in line order; the
    // last one receives the output, as with the Windows interpreter.
    int outFd = m_out;
    for (const Redirection& r : line.redirections) {
        int fd = openTarget(r);
        if (fd < 0) {
            if (outFd != m_out)
                ::close(outFd);
            m_errorLevel = 1;
            return std::nullopt;
        }
        if (outFd != m_out)
            ::close(outFd);
        outFd = fd;
    }

    switch (line.kind) {
    case Kind::Echo:
        if (line.echoShowsState)
            writeAll(outFd, m_echoOn ? "ECHO is on.\r\n" : "ECHO is off.\r\n");
        else
            writeAll(outFd, line.text + "\r\n");
        m_errorLevel = 0;
        break;
    case Kind::Type:
        typeFile(line.text, outFd);
        break;
    case Kind::Del: {
        const std::string path = nativePath(line.text);
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) {
            message("Could Not Find " + line.text);
        } else if (S_ISDIR(st.st_mode) || ::unlink(path.c_str()) != 0) {
            message("The file " + line.text +
                    " cannot be deleted: " + std::strerror(S_ISDIR(st.st_mode) ? EISDIR : errno));
            m_errorLevel = 1;
        }
        break;
    }
    case Kind::Program:
        runProgram(line, outFd);
        break;
    default:
        break;
    }
    if (outFd != m_out)
        ::close(outFd);
    return std::nullopt;
}

int Interpreter::runFile(const std::string& rawPath)
{
    const int fd = openRegularFile(nativePath(rawPath));
    if (fd < 0) {
        message("The batch file " + rawPath + " cannot be found.");
        return 1;
    }
    std::string content;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        content.append(buf, std::size_t(n));
    }
    ::close(fd);

    std::string_view rest = content;
    while (!rest.empty()) {
        auto lf = rest.find('\n');
        std::string_view line = rest.substr(0, lf);
        rest = lf == std::string_view::npos ? std::string_view() : rest.substr(lf + 1);
        if (auto code = runLine(ParseBatchLine(line)))
            return *code;
    }
    return m_errorLevel;
}

} // namespace pellix::cmd
