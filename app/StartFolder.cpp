#include "app/StartFolder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <limits.h>
#include <pwd.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace pellix {

namespace {

constexpr const char* kLastFolderFile = "last-folder";

std::string homeDir()
{
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
        return pw->pw_dir;
    return "/";
}

std::string xdgDir(const char* variable, const char* fallback)
{
    if (const char* v = std::getenv(variable); v && v[0] == '/')
        return std::string(v) + "/pellix";
    return homeDir() + "/" + fallback + "/pellix";
}

bool isDirectory(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isFile(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Creates the missing folders of `path` as 0700 (the XDG rules ask that of
// the base folders too) and makes the last one, ours, private.
bool makePrivateDirs(const std::string& path)
{
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    return isDirectory(path) && ::chmod(path.c_str(), 0700) == 0;
}

// Writes `bytes` to `path` through a private temporary file, so a reader
// never sees half a file and the file is 0600 from its first byte.
bool writePrivateFile(const std::string& path, std::string_view bytes)
{
    std::string tmp = path + ".XXXXXX";
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0)
        return false;
    bool ok = ::fchmod(fd, 0600) == 0;
    for (std::size_t done = 0; ok && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        done += ok ? std::size_t(n) : 0;
    }
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok)
        ::unlink(tmp.c_str());
    return ok;
}

std::string currentDir()
{
    char buf[PATH_MAX];
    return ::getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

// The registry file's string values escape backslash and quote.
std::string registryString(std::string_view value)
{
    std::string out;
    for (char c : value) {
        if (c == '\\' || c == '"')
            out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

// Copies the demo's working folder into a fresh private folder, then moves
// it into place in one step: an interrupted copy never passes for the demo.
std::string copyDemo(const std::string& work, const std::string& target)
{
    std::string tmp = target + ".XXXXXX";
    if (!::mkdtemp(tmp.data()))
        return "cannot create a folder beside " + target + ": " + std::strerror(errno);
    std::error_code ec;
    fs::copy(work, tmp, fs::copy_options::recursive, ec);
    for (auto it = fs::recursive_directory_iterator(tmp, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        fs::permissions(it->path(),
                        it->is_directory() ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write, ec);
    if (!ec && ::rename(tmp.c_str(), target.c_str()) != 0 && !isDirectory(target))
        ec = std::error_code(errno, std::generic_category());
    std::error_code ignored;
    fs::remove_all(tmp, ignored); // left only when another start won the race, or on failure
    if (ec)
        return "cannot copy the demo from " + work + " to " + target + ": " + ec.message();
    return {};
}

} // namespace

std::string UserConfigDir() { return xdgDir("XDG_CONFIG_HOME", ".config"); }

std::string UserDataDir() { return xdgDir("XDG_DATA_HOME", ".local/share"); }

std::optional<std::string> LastCatalogueFolder()
{
    std::FILE* f = std::fopen((UserConfigDir() + "/" + kLastFolderFile).c_str(), "rb");
    if (!f)
        return std::nullopt;
    char buf[PATH_MAX + 1];
    const std::size_t n = std::fread(buf, 1, sizeof buf, f);
    std::fclose(f);
    std::string_view text(buf, n);
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos || end >= PATH_MAX)
        return std::nullopt; // cut or not ours: better no folder than a wrong one
    text = text.substr(0, end);
    if (text.empty() || text[0] != '/' || text.find('\0') != std::string_view::npos)
        return std::nullopt;
    return std::string(text);
}

bool RememberCatalogueFolder(const std::string& folder)
{
    if (folder.empty() || folder[0] != '/' || folder.find('\n') != std::string::npos)
        return false;
    const std::string dir = UserConfigDir();
    return makePrivateDirs(dir) && writePrivateFile(dir + "/" + kLastFolderFile, folder + "\n");
}

bool RememberCurrentCatalogue()
{
    if (!isFile(kCatalogueFile))
        return false;
    const std::string here = currentDir();
    if (LastCatalogueFolder() == here)
        return true;
    return RememberCatalogueFolder(here);
}

StartOptions TakeStartOptions(int& argc, char** argv)
{
    // Only the leading arguments count: a later "--demo" may be another option's value.
    StartOptions o;
    int taken = 0;
    for (; 1 + taken < argc; ++taken) {
        const std::string_view a = argv[1 + taken];
        const std::string_view name = a.substr(0, a.find('='));
        bool* flag = name == "--demo" ? &o.demo : name == "--last-folder" ? &o.lastFolder : nullptr;
        if (!flag)
            break;
        if (name.size() != a.size()) {
            o.error = "option " + std::string(name) + " takes no value";
            return o;
        }
        *flag = true;
    }
    if (o.demo && o.lastFolder)
        o.error = "--demo and --last-folder exclude each other";
    for (int i = 1; i + taken < argc; ++i)
        argv[i] = argv[i + taken];
    argc -= taken;
    argv[argc] = nullptr;
    return o;
}

void EnterLastFolder(const std::string& installedDemo)
{
    const auto folder = LastCatalogueFolder();
    // The demo's copy works only with the demo's client: enter it as --demo does.
    if (folder && *folder == UserDataDir() + "/demo" && EnterDemo(installedDemo).empty())
        return;
    if (folder && ::chdir(folder->c_str()) == 0)
        return;
    // Staying where the desktop started us is all that is left when even the home folder is gone.
    if (::chdir(homeDir().c_str()) != 0)
        return;
}

std::string EnterDemo(const std::string& installedDemo)
{
    // <bindir>/../share/... reads better, in messages and in the registry, without the "..".
    const std::string demo = fs::path(installedDemo).lexically_normal().string();
    const std::string work = demo + "/work";
    const std::string home = demo + "/home";
    if (!isFile(work + "/" + kCatalogueFile) || !isDirectory(home))
        return "the demo is not installed (" + work + "/" + kCatalogueFile + " is missing)";
    const std::string data = UserDataDir();
    if (!makePrivateDirs(data))
        return "cannot create the folder " + data + ": " + std::strerror(errno);
    const std::string copy = data + "/demo";
    if (!isDirectory(copy))
        if (std::string err = copyDemo(work, copy); !err.empty())
            return err;

    // Rewritten at every start: it names the installed home, which moves
    // with the installation, while the copy stays the user's.
    const std::string registry = data + "/demo-registry.reg";
    const std::string text = "Windows Registry Editor Version 5.00\r\n\r\n"
                             "[HKEY_LOCAL_MACHINE\\SOFTWARE\\ORACLE]\r\n"
                             "\"ORACLE_SID\"=\"DEMO\"\r\n"
                             "\"ORACLE_HOME\"=\"" +
                             registryString(home) + "\"\r\n";
    if (!writePrivateFile(registry, text))
        return "cannot write " + registry + ": " + std::strerror(errno);

    // The demo's own client, whatever Oracle client the user's environment names.
    const char* path = std::getenv("PATH");
    const std::string demoPath = home + "/bin" + (path && *path ? ":" + std::string(path) : std::string());
    if (::setenv("PELLIX_REGISTRY", registry.c_str(), 1) != 0 || ::setenv("ORACLE_HOME", home.c_str(), 1) != 0 ||
        ::setenv("TNS_ADMIN", (home + "/network/admin").c_str(), 1) != 0 || ::setenv("PATH", demoPath.c_str(), 1) != 0)
        return std::string("cannot set the demo's environment: ") + std::strerror(errno);
    if (::chdir(copy.c_str()) != 0)
        return "cannot change to " + copy + ": " + std::strerror(errno);
    return {};
}

} // namespace pellix
