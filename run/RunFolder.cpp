/*
 * Judges whether other accounts can change a directory, makes and removes private per-run folders,
 * writes owner-only files and makes relative names absolute. A RunFolder with an empty m_dir
 * stands for the current directory; CreatePrivate fills m_dir with a folder made by mkdtemp and
 * checked with lstat, and remove, also run by the destructor, empties it through directory
 * descriptors and clears m_dir.
 */
#include "run/RunFolder.h"

#include "base/Paths.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace pellix {

namespace {

constexpr const char* kFolderPattern = "/pellix-run-XXXXXX";

// A base for private folders: an absolute directory of the user's that no
// other account can write.
bool isPrivateBase(const char* dir)
{
    struct stat st {};
    return dir && dir[0] == '/' && ::stat(dir, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Removes what `dirFd` holds, folders included, without following a link.
void removeContents(int dirFd, int depth)
{
    // closedir closes the descriptor fdopendir took, so it gets a duplicate: dirFd stays open for
    // unlinkat and for the caller.
    DIR* d = ::fdopendir(::dup(dirFd));
    if (!d)
        return;
    std::vector<std::string> names;
    while (dirent* e = ::readdir(d))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names.emplace_back(e->d_name);
    ::closedir(d);
    for (const std::string& name : names) {
        // Names are gathered first so nothing is removed while the directory is still being read.
        // A plain unlinkat fails on a folder with EISDIR or EPERM; only then, and no deeper than
        // 16 levels, is the folder emptied and removed; any other failure skips the entry.
        if (::unlinkat(dirFd, name.c_str(), 0) == 0 || (errno != EISDIR && errno != EPERM) || depth > 16)
            continue;
        // O_NOFOLLOW with O_DIRECTORY opens only a real folder, never the target of a link put in
        // its place.
        const int sub = ::openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sub >= 0) {
            removeContents(sub, depth + 1);
            ::close(sub);
        }
        ::unlinkat(dirFd, name.c_str(), AT_REMOVEDIR);
    }
}

} // namespace

std::string SharedFolderReason(const std::string& dir)
{
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0)
        return {};
    // Folders owned by root are accepted like the user's own.
    if (st.st_uid != ::geteuid() && st.st_uid != 0)
        return "owned by another account";
    // The sticky bit stops others deleting the user's files, not planting
    // their own names first: it does not make the folder safe.
    if (st.st_mode & S_IWOTH)
        return "writable by every account";
    if (st.st_mode & S_IWGRP)
        return "writable by its group";
    return {};
}

RunFolder::~RunFolder() { remove(); }

std::unique_ptr<RunFolder> RunFolder::CreatePrivate(std::string& error)
{
    std::vector<std::string> bases;
    // Bases are tried in order: $XDG_RUNTIME_DIR when private, then an absolute $TMPDIR, then
    // /tmp.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); isPrivateBase(runtime))
        bases.emplace_back(runtime);
    // mkdtemp makes a fresh 0700 folder under a unique name, safe in /tmp too.
    if (const char* tmp = std::getenv("TMPDIR"); tmp && tmp[0] == '/')
        bases.emplace_back(tmp);
    bases.emplace_back("/tmp");
    error.clear();
    for (const std::string& base : bases) {
        std::string pattern = base + kFolderPattern;
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (!::mkdtemp(buf.data())) {
            // error keeps the first base's failure; a later base that works still returns a
            // folder.
            if (error.empty())
                error = base + ": " + std::strerror(errno);
            continue;
        }
        struct stat st {};
        const std::string made(buf.data());
        // The made name is checked without following links: it must be the user's directory with
        // no group or other bits, else it is removed and the next base tried.
        if (::lstat(made.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
            (st.st_mode & 077) != 0) {
            ::rmdir(made.c_str());
            continue;
        }
        auto folder = std::make_unique<RunFolder>();
        folder->m_dir = made;
        return folder;
    }
    if (error.empty())
        error = "no private folder can be made";
    return nullptr;
}

std::string RunFolder::path(const char* name) const { return m_dir.empty() ? std::string(name) : m_dir + "/" + name; }

void RunFolder::remove()
{
    if (m_dir.empty())
        return;
    const int fd = ::open(m_dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        removeContents(fd, 0);
        ::close(fd);
    }
    ::rmdir(m_dir.c_str());
    // With m_dir cleared, a second remove and the destructor do nothing, and path gives bare
    // names.
    m_dir.clear();
}

// The script holds the password: it is made anew, owner-only, and never
// written through a link or into a file someone else made.
int WritePrivateFile(const std::string& path, std::string_view bytes)
{
    const char* name = path.c_str();
    if (::unlink(name) != 0 && errno != ENOENT)
        return errno;
    // O_EXCL fails when anything, a link included, took the name after the unlink, so a file
    // someone else made is never opened.
    int fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    int err = 0;
    // fchmod sets exactly 0600, whatever the umask left of the mode given to open.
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

std::string ResolveFromCurrentDirectory(const std::string& name)
{
    if (name.empty() || nativePath(name).front() == '/')
        return name;
    std::vector<char> cwd(4096);
    // The buffer doubles on ERANGE from 4096 bytes up to 2 MiB; any other failure returns name
    // unchanged.
    while (!::getcwd(cwd.data(), cwd.size())) {
        if (errno != ERANGE || cwd.size() > (1u << 20))
            return name;
        cwd.resize(cwd.size() * 2);
    }
    std::string dir(cwd.data());
    return dir + (dir.back() == '/' ? "" : "/") + name;
}

} // namespace pellix
