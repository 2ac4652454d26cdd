// The stand-in's script reader: any script (the task's SQL file copied into
// __PELX.sql) runs through the front end — commands, buffering, comments,
// substitution, SET and COLUMN, the formatter — against a fake database
// without a crash, a hang or a password in the output.
#include "FuzzSupport.h"
#include "StandInFakes.h"

#include "tools/sqlplus/Output.h"
#include "tools/sqlplus/Session.h"

#include <cctype>
#include <string>
#include <string_view>

using namespace pellix::sqlplus;

namespace {

// START and @ would read whatever file the fuzzer names (a device could
// block or never end); those lines are left out, everything else goes in.
std::string withoutFileCommands(std::string_view text)
{
    std::string out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t lf = text.find('\n', start);
        if (lf == std::string_view::npos)
            lf = text.size();
        std::string_view line = text.substr(start, lf - start);
        std::string upper(line);
        for (char& c : upper)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        // Also inside a line: a command continued with '-' or built by
        // substitution could carry START onto a line of its own.
        if (upper.find('@') == std::string::npos && upper.find("STA") == std::string::npos)
            out.append(line).append("\n");
        start = lf + 1;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size > 20000)
        return 0;
    const std::string script = withoutFileCommands(std::string_view(reinterpret_cast<const char*>(data), size));
    std::string printed;
    {
        Output out(&printed);
        StringLineSource terminal("SCOTT\nx\n\n");
        Session session(out, fuzzsupport::fakeConnector(), &terminal);
        session.setArguments({"ARG1", "'two words'"});
        session.connect("system/tulipan@DEMO");
        StringLineSource source(script);
        if (session.run(source))
            session.endOfInput();
        FUZZ_CHECK(session.exitCode() >= 0 || session.exited());
    }
    FUZZ_CHECK(printed.find("tulipan") == std::string::npos || script.find("tulipan") != std::string::npos);
    return 0;
}
