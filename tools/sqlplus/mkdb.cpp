// pellix-mkdb: builds an SQLite database from SQL scripts at build time,
// with login accounts stored as salted hashes.
//   pellix-mkdb OUTPUT.db [--account USER PASSWORD]... SCRIPT.sql...
// Passwords come from the command line of the build, never from a prompt.
#include "tools/sqlplus/SqliteEngine.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTPUT.db [--account USER PASSWORD]... SCRIPT.sql...\n", argv[0]);
        return 2;
    }
    std::vector<std::string> files;
    std::vector<std::pair<std::string, std::string>> accounts;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--account") == 0 && i + 2 < argc) {
            accounts.emplace_back(argv[i + 1], argv[i + 2]);
            i += 2;
        } else {
            files.emplace_back(argv[i]);
        }
    }
    std::string error;
    if (!pellix::sqlplus::buildDatabase(argv[1], files, accounts, error)) {
        std::fprintf(stderr, "pellix-mkdb: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
