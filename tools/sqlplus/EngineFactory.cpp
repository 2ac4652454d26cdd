#include "tools/sqlplus/Engine.h"

#include "catalogue/Paths.h"
#include "tools/sqlplus/Script.h"
#include "tools/sqlplus/SqliteEngine.h"
#ifdef PELLIX_HAVE_PG
#include "tools/sqlplus/pg/PgEngine.h"
#endif

#include <algorithm>
#include <numeric>
#include <random>

namespace pellix::sqlplus {

namespace {

// ON, YES and TRUE switch a tnsnames.ora option on; OFF, NO and FALSE off.
bool option(const Descriptor& d, const char* key, bool fallback)
{
    const std::string v = toUpper(d.value(key).value_or(""));
    if (v == "ON" || v == "YES" || v == "TRUE")
        return true;
    if (v == "OFF" || v == "NO" || v == "FALSE")
        return false;
    return fallback;
}

ConnectOutcome openOne(const Descriptor& descriptor, const Credentials& credentials)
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

} // namespace

ConnectOutcome openEngine(const Descriptor& descriptor, const Credentials& credentials)
{
    if (descriptor.addresses.size() <= 1)
        return openOne(descriptor, credentials);
    std::vector<std::size_t> order(descriptor.addresses.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    if (option(descriptor, "LOAD_BALANCE", false)) {
        std::random_device seed;
        std::mt19937 gen(seed());
        std::shuffle(order.begin(), order.end(), gen);
    }
    const bool failover = option(descriptor, "FAILOVER", true);
    ConnectOutcome last{nullptr, ConnectFailure::Unreachable};
    for (std::size_t k : order) {
        last = openOne(descriptor.forAddress(k), credentials);
        // A refused login or a missing database is an answer: trying
        // elsewhere would hide it.
        if (last.failure != ConnectFailure::Unreachable || !failover)
            break;
    }
    return last;
}

} // namespace pellix::sqlplus
