#include "tools/sqlplus/Engine.h"

#include "base/Paths.h"
#include "base/Strings.h"
#include "tools/sqlplus/SqliteEngine.h"
#ifdef PELLIX_HAVE_PG
#include "tools/sqlplus/pg/PgEngine.h"
#endif

#include <cctype>

namespace pellix::sqlplus {

ConnectOutcome openEngine(const Descriptor& descriptor, const Credentials& credentials)
{
    const std::string protocol = toUpper(descriptor.value("PROTOCOL").value_or(""));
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
