#include "app/Headless.h"
#include "app/StartFolder.h"
#include "base/Paths.h"
#include "run/ChildProcess.h"

#include <cstdio>
#include <dlfcn.h>
#include <limits.h>
#include <string>
#include <unistd.h>

namespace {

// The window lives in pellix-window.so: beside the program in a build tree,
// under <libdir>/pellix once installed.
int runWindow(int argc, char** argv)
{
    std::string dir = pellix::programDirectory();
    if (dir.empty())
        dir = ".";
    std::string errors;
    for (const std::string& candidate :
         {dir + "/pellix-window.so", dir + "/" PELLIX_MODULE_RELDIR "/pellix-window.so"}) {
        if (::access(candidate.c_str(), F_OK) != 0)
            continue;
        void* module = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            errors = ::dlerror();
            break;
        }
        using Entry = int (*)(int, char**);
        auto entry = reinterpret_cast<Entry>(::dlsym(module, "pellix_run_gui"));
        if (!entry) {
            errors = ::dlerror();
            break;
        }
        // The module stays loaded until the process ends: Qt registers
        // exit-time handlers that point into it.
        return entry(argc, argv);
    }
    std::fprintf(stderr, "pellix: the window module pellix-window.so cannot be loaded%s%s\n",
                 errors.empty() ? "" : ": ", errors.c_str());
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    // The password lives in this process and in the clients it starts.
    pellix::ProtectProcessSecrets();
    const pellix::StartOptions start = pellix::TakeStartOptions(argc, argv);
    if (!start.error.empty())
        return pellix::ReportUsageError(start.error);
    std::string dir = pellix::programDirectory();
    if (dir.empty())
        dir = ".";
    const std::string installedDemo = dir + "/" PELLIX_DEMO_RELDIR;
    if (start.demo) {
        if (std::string err = pellix::EnterDemo(installedDemo); !err.empty()) {
            std::fprintf(stderr, "pellix: %s\n", err.c_str());
            return 3;
        }
    } else if (start.lastFolder) {
        pellix::EnterLastFolder(installedDemo);
    }
    if (auto rc = pellix::RunHeadlessIfRequested(argc, argv))
        return *rc;
    // The window remembers its catalogue for the desktop entry's --last-folder.
    pellix::RememberCurrentCatalogue();
    return runWindow(argc, argv);
}
