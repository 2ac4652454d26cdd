// Where the Oracle client lives and how the next run connects.
#pragma once

#include <string>

namespace pellix {

class Reporter;

struct ClientEnvironment {
    std::string oracleHome;
    std::string sqlPlusProgram;   // bare program name: plus33, plus80 or sqlplus
    std::string networkDirectory; // network or net80
};

struct ConnectionSettings {
    std::string databaseAlias;
    int clientVersionIndex = 0; // 0 "8.x", 1 "7.x"; 1 selects sqlFile7
    std::string userName;
    std::string password;
};

// The two process-wide objects. ClientEnvironment is set once at start-up;
// ConnectionSettings changes only through the database dialog. Only the
// application object and the headless mode reach them (processSession()).
ClientEnvironment& clientEnvironment();
ConnectionSettings& connectionSettings();

inline constexpr const char* kMsgHomeMissing = "The environnement variable ORACLE_HOME is not defined!";
inline constexpr const char* kMsgClientIncomplete = "The oracle client is not complete for using Pellix";

// Used when neither the environment nor the registry names a home.
inline constexpr const char* kDefaultOracleHome = "/opt/oracle";

// The Oracle home: $ORACLE_HOME, else the registry's ORACLE_HOME, else
// kDefaultOracleHome. The second form reads the configured registry file.
class RegistryFile;
std::string DetectOracleHome(const RegistryFile& registry);
std::string DetectOracleHome();

// The initial password: $PELLIX_INITIAL_PASSWORD, default "tulipan".
std::string initialPassword();

// Fills `env` and `conn` from the registry file at `registryPath`, the
// ORACLE_HOME environment variable and a probe for the SQL*Plus program.
// Returns true when a SQL*Plus program was found.
bool DetectClientEnvironment(ClientEnvironment& env, ConnectionSettings& conn, Reporter& reporter,
                             const std::string& registryPath);

// Selects the SQL file a task runs with under the given client version.
inline bool usesSqlFile7(int clientVersionIndex) { return clientVersionIndex == 1; }

} // namespace pellix
