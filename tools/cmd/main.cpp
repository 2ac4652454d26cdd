// pellix-cmd: runs Pellix's batch scripts as the Windows command interpreter
// would, without ever starting a shell.
#include "tools/cmd/Interpreter.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

int main(int argc, char** argv)
{
    int first = 1;
    // "pellix-cmd /c FILE" is accepted too, as the interpreter's own form.
    if (argc > first && (strcasecmp(argv[first], "/c") == 0))
        ++first;
    if (argc - first != 1 || std::strcmp(argv[first], "--help") == 0) {
        std::fprintf(stderr, "usage: pellix-cmd [/c] FILE.bat\n");
        return 1;
    }
    pellix::cmd::Interpreter interpreter;
    return interpreter.runFile(argv[first]);
}
