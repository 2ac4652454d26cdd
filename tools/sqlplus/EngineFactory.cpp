#include "tools/sqlplus/Engine.h"

#include "catalogue/Paths.h"
#include "tools/sqlplus/SqliteEngine.h"
#ifdef PELLIX_HAVE_PG
#include "tools/sqlplus/pg/PgEngine.h"
#endif

#include <cctype>

namespace pellix::sqlplus {

std::string foldPostgresUser(const std::string& user)
{
    if (user.size() >= 2 && user.front() == '"' && user.back() == '"')
        return user.substr(1, user.size() - 2);
    std::string folded = user;
    for (char& c : folded)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return folded;
}

ConnectOutcome openEngine(const Descriptor& descriptor, const Credentials& credentials)
{
    std::string protocol = descriptor.value("PROTOCOL").value_or("");
    for (char& c : protocol)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (protocol == "SQLITE") {
        auto file = descriptor.value("FILE");
        if (!file || file->empty())
            return {nullptr, ConnectFailure::Unreachable};
        std::string path = nativePath(*file);
        if (path.front() != '/' && !descriptor.baseDir.empty())
            path = descriptor.baseDir + "/" + path;
        return openSqlite(path, credentials);
    }
#ifdef PELLIX_HAVE_PG
    if (protocol == "TCP") {
        Credentials folded = credentials;
        if (!folded.external)
            folded.user = foldPostgresUser(folded.user);
        return pg::openPgEngine(descriptor, folded);
    }
#endif
    // No engine answers this protocol here: the database cannot be reached.
    return {nullptr, ConnectFailure::Unreachable};
}

} // namespace pellix::sqlplus
