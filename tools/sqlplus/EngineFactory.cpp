#include "tools/sqlplus/Engine.h"

#include "catalogue/Paths.h"
#include "tools/sqlplus/SqliteEngine.h"
#ifdef PELLIX_HAVE_PG
#include "tools/sqlplus/pg/PgEngine.h"
#endif

#include <cctype>

namespace pellix::sqlplus {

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
    if (protocol == "TCP")
        return pg::openPgEngine(descriptor, credentials);
#endif
    // No engine answers this protocol here: the database cannot be reached.
    return {nullptr, ConnectFailure::Unreachable};
}

} // namespace pellix::sqlplus
