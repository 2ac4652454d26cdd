// START, @ and @@ with any argument text, inside a folder that holds what
// a careless or hostile argument could name: scripts calling each other, a
// FIFO without a writer, a link to /dev/zero, a folder and a file without
// line ends. Nothing blocks, nothing reads without end, nothing crashes.
// Arguments that would leave the folder are not tried.
#include "FuzzSupport.h"
#include "StandInFakes.h"

#include "tools/sqlplus/Output.h"
#include "tools/sqlplus/Session.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace pellix::sqlplus;

namespace {

// Plain storage, so the clean-up at exit never reads a destroyed string.
char g_fixture[] = "/tmp/pellix-fuzz-start-XXXXXX";

const std::string& fixtureFolder()
{
    static const std::string dir = [] {
        if (!::mkdtemp(g_fixture))
            std::abort();
        const std::string d = g_fixture;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(g_fixture, ignored);
        });
        std::ofstream(d + "/a.sql") << "prompt a &1\n@b x\n";
        std::ofstream(d + "/b.sql") << "@@a.sql again\n";
        std::ofstream(d + "/c.sql") << "select 1 from dual;\n";
        std::ofstream(d + "/noend.sql") << std::string(100000, 'x');
        if (::mkfifo((d + "/pipe").c_str(), 0600) != 0 || ::mkfifo((d + "/pipe.sql").c_str(), 0600) != 0 ||
            ::symlink("/dev/zero", (d + "/zero").c_str()) != 0 || ::mkdir((d + "/sub").c_str(), 0700) != 0)
            std::abort();
        return d;
    }();
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size > 4096)
        return 0;
    const std::string arg(reinterpret_cast<const char*>(data), size);
    if (arg.find_first_of("/\\\n\r") != std::string::npos || arg.find("..") != std::string::npos)
        return 0;
    std::string printed;
    {
        Output out(&printed);
        StringLineSource terminal("v1\nv2\n");
        Session session(out, fuzzsupport::fakeConnector(), &terminal);
        StringLineSource source("@" + arg + "\nstart " + arg + "\n@@" + arg + "\n");
        if (session.run(source, fixtureFolder()))
            session.endOfInput();
    }
    // The chain a -> b -> a stops at SQL*Plus's nesting limit, whatever
    // else the argument names.
    FUZZ_CHECK(printed.size() < 1000000);
    return 0;
}
