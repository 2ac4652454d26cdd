#include "catalogue/ClientEnvironment.h"

#include "base/Paths.h"
#include "base/Reporter.h"
#include "catalogue/Registry.h"

#include <cstdlib>

namespace pellix {

namespace {
constexpr std::size_t kRegistryBuffer = 200;

struct Probe {
    const char* file;
    const char* program;
    const char* network;
};
constexpr Probe kProbes[] = {
    {"/bin/plus33", "plus33", "network"},
    {"/bin/plus80", "plus80", "net80"},
    {"/bin/sqlplus", "sqlplus", "network"},
};
} // namespace

ClientEnvironment& clientEnvironment()
{
    static ClientEnvironment instance;
    return instance;
}

ConnectionSettings& connectionSettings()
{
    static ConnectionSettings instance;
    return instance;
}

std::string initialPassword()
{
    const char* env = std::getenv("PELLIX_INITIAL_PASSWORD");
    return env ? std::string(env) : std::string("tulipan");
}

std::string DetectOracleHome(const RegistryFile& registry)
{
    auto home = registry.queryValue("ORACLE_HOME", kRegistryBuffer);
    if (const char* e = std::getenv("ORACLE_HOME"))
        return e;
    if (home)
        return *home;
    return kDefaultOracleHome;
}

std::string DetectOracleHome()
{
    RegistryFile registry;
    registry.load(registryFilePath());
    return DetectOracleHome(registry);
}

bool DetectClientEnvironment(ClientEnvironment& env, ConnectionSettings& conn, Reporter& reporter,
                             const std::string& registryPath)
{
    RegistryFile registry;
    registry.load(registryPath);

    auto sid = registry.queryValue("ORACLE_SID", kRegistryBuffer);
    conn.databaseAlias = sid ? *sid : std::string("ORCL");
    conn.clientVersionIndex = 0;
    conn.userName = "SYSTEM";
    conn.password = initialPassword();

    env.oracleHome = DetectOracleHome(registry);

    if (!pathExists(env.oracleHome))
        reporter.showMessage(nullptr, kCaptionError, kMsgHomeMissing);

    env.sqlPlusProgram = "plus80";
    env.networkDirectory = "net80";

    // Probe paths are built without a length limit: a long home is probed
    // like any other instead of being cut or overflowing a buffer.
    for (const Probe& p : kProbes) {
        if (pathExists(env.oracleHome + p.file)) {
            env.sqlPlusProgram = p.program;
            env.networkDirectory = p.network;
            return true;
        }
    }
    reporter.showMessage(nullptr, kCaptionError, kMsgClientIncomplete);
    return false;
}

} // namespace pellix
