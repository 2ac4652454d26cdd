// The text of __PELX.bat and of the status bar while it runs. Pure functions:
// no file, no process.
#pragma once

#include <string>
#include <string_view>

namespace pellix {

struct TaskRecord;
struct ConnectionSettings;
struct ClientEnvironment;
struct TaskArguments;

// The values a run script carries, exactly as stored (unescaped).
struct RunScriptValues {
    std::string databaseAlias;
    std::string userName;
    std::string password;
    std::string sqlFile;
    std::string sqlPlusProgram;
    std::string argument1;
    std::string argument2;
};

// The SQL file of `task` for the client version chosen, as the catalogue
// writes it: sqlFile7 when the client version index is 1, else sqlFile8.
std::string TaskSqlFile(const TaskRecord& task, int clientVersionIndex);

// Gathers the values, the SQL file by TaskSqlFile.
RunScriptValues RunScriptValuesFor(const TaskRecord& task, const ConnectionSettings& conn, const ClientEnvironment& env,
                                   const TaskArguments& args);

// A value as it stands in the batch: "^" before & | < > ^ and ", and % doubled,
// so that the interpreter hands it on literally (no redirection, no command
// chaining, no variable expansion). CR and LF, which no escape can keep on
// the line, become blanks. Other bytes pass unchanged.
std::string EscapeBatchValue(std::string_view value);

// The file the batch's "type" line copies, as the interpreter reads the
// line back: the value escaped as above and unescaped again (CR and LF are
// blanks), without the blanks and tabs around it and without its double
// quotes, which only group, and with "\" turned into "/". A relative path is
// relative to the interpreter's directory. Empty when the line names no file.
std::string TypedFilePath(std::string_view sqlFile);

// SQL*Plus's substitution character, in force when a script starts.
inline constexpr char kSubstitutionChar = '&';

// True when the user or the password that the CONNECT line writes holds the
// substitution character (an external login writes neither).
bool LoginNeedsDefineOff(const RunScriptValues& values);

// The nine lines, each ending in CR LF, every inserted value escaped. When
// LoginNeedsDefineOff, the CONNECT line is written between "set define off"
// and "set define on" (eleven lines).
std::string ComposeRunScript(const RunScriptValues& values);

// "Waiting the response of the database %s ..." in at most 99 bytes; a longer
// alias is cut and ends in "...", never in the middle of a UTF-8 character.
inline constexpr std::size_t kMaxStatusText = 99;
std::string ComposeStatusText(std::string_view databaseAlias);

} // namespace pellix
