// pellix-sqlplus: SQL*Plus's command line and script language over the
// engines of this folder.
//   pellix-sqlplus [-S] [/nolog | user/password@alias | /@alias] [@file [arg ...]]
#include "tools/sqlplus/Session.h"
#include "tools/sqlplus/Tns.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The home this program belongs to: bin/sqlplus inside an Oracle home.
std::string ownHome()
{
    char buf[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return {};
    std::string exe(buf, static_cast<std::size_t>(n));
    auto slash = exe.find_last_of('/');
    if (slash == std::string::npos)
        return {};
    std::string bin = exe.substr(0, slash);
    slash = bin.find_last_of('/');
    return slash == std::string::npos ? std::string() : bin.substr(0, slash);
}

} // namespace

int main(int argc, char** argv)
{
    using namespace pellix::sqlplus;
    int i = 1;
    bool silent = false;
    while (i < argc && argv[i][0] == '-' && argv[i][1] != '\0') {
        std::string o = argv[i];
        if (o == "-S" || o == "-s" || o == "-SILENT" || o == "-silent")
            silent = true;
        else if (o == "--help" || o == "-H" || o == "-h" || o == "-HELP" || o == "-help") {
            std::fputs("Usage: pellix-sqlplus [-S] [/nolog | user[/password][@identifier] | /[@identifier]]\n"
                       "                      [@file [argument ...]]\n"
                       "SQL*Plus's command line and script language over SQLite and PostgreSQL.\n\n",
                       stdout);
            std::fputs(pellix::sqlplus::connectIdentifierHelp(), stdout);
            return 0;
        } else if (o == "-v" || o == "-V") {
            std::puts("SQL*Plus: Release 12.2.0.1.0 Production (pellix-sqlplus stand-in)");
            return 0;
        }
        ++i; // -L, -M ... change nothing here
    }
    std::string logon;
    if (i < argc && argv[i][0] != '@') {
        logon = argv[i];
        ++i;
    }
    Output out(1);
    FileLineSource terminal(stdin);
    Session session(out, tnsConnector(ownHome()), &terminal);
    if (!silent)
        out.line("\nSQL*Plus: Release 12.2.0.1.0 Production (pellix-sqlplus stand-in)\n");
    std::string upperLogon = logon;
    for (char& c : upperLogon)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (!logon.empty() && upperLogon != "/NOLOG")
        session.connect(logon);

    bool goOn = true;
    if (i < argc) {
        std::string file = argv[i] + 1;
        std::vector<std::string> args;
        for (int k = i + 1; k < argc; ++k)
            args.push_back(unquoteArgument(argv[k]));
        std::string line = "@" + file;
        session.setArguments(args);
        std::string refusal;
        std::FILE* f = openScriptFile(file, refusal);
        if (!f && refusal.empty() && file.find('.') == std::string::npos) {
            file += ".sql";
            f = openScriptFile(file, refusal);
        }
        if (!f) {
            out.line(scriptOpenError(argv[i] + 1, refusal));
        } else {
            FileLineSource src(f, true);
            auto slash = file.find_last_of('/');
            goOn = session.run(src, slash == std::string::npos ? std::string(".") : file.substr(0, slash));
        }
    }
    // A script without EXIT goes on with standard input, as SQL*Plus does.
    if (goOn)
        session.run(terminal);
    session.endOfInput();
    out.flush();
    return session.exitCode();
}
