#include "run/RunScript.h"

#include "catalogue/ClientEnvironment.h"
#include "catalogue/TaskCatalogue.h"
#include "run/TaskArguments.h"

namespace pellix {

std::string TaskSqlFile(const TaskRecord& task, int clientVersionIndex)
{
    return usesSqlFile7(clientVersionIndex) ? task.sqlFile7 : task.sqlFile8;
}

RunScriptValues RunScriptValuesFor(const TaskRecord& task, const ConnectionSettings& conn, const ClientEnvironment& env,
                                   const TaskArguments& args)
{
    RunScriptValues v;
    v.databaseAlias = conn.databaseAlias;
    v.userName = conn.userName;
    v.password = conn.password;
    v.sqlFile = TaskSqlFile(task, conn.clientVersionIndex);
    v.sqlPlusProgram = env.sqlPlusProgram;
    v.argument1 = args.argument1;
    v.argument2 = args.argument2;
    return v;
}

std::string EscapeBatchValue(std::string_view value)
{
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        switch (c) {
        case '&':
        case '|':
        case '<':
        case '>':
        case '^':
        case '"':
            out.push_back('^');
            out.push_back(c);
            break;
        case '%':
            out.append("%%");
            break;
        case '\r':
        case '\n':
            // A line break would end the batch line and start a command of
            // the value's choosing; no escape carries one, so it becomes a
            // blank, as line breaks in a query do.
            out.push_back(' ');
            break;
        default:
            out.push_back(c);
        }
    }
    return out;
}

std::string TypedFilePath(std::string_view sqlFile)
{
    // The interpreter trims the blanks around the whole rest of the line
    // first, then drops the quotes: a blank inside quotes stays.
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::size_t first = 0;
    while (first < sqlFile.size() && blank(sqlFile[first]))
        ++first;
    std::size_t last = sqlFile.size();
    while (last > first && blank(sqlFile[last - 1]))
        --last;
    std::string path;
    path.reserve(last - first);
    for (char c : sqlFile.substr(first, last - first)) {
        if (c != '"')
            path.push_back(c == '\r' || c == '\n' ? ' ' : c == '\\' ? '/' : c);
    }
    return path;
}

namespace {
bool isExternalLogin(const std::string& userName) { return !userName.empty() && userName[0] == '/'; }
} // namespace

bool LoginNeedsDefineOff(const RunScriptValues& v)
{
    const bool external = isExternalLogin(v.userName);
    auto holds = [](const std::string& s) { return s.find(kSubstitutionChar) != std::string::npos; };
    return !external && (holds(v.userName) || holds(v.password));
}

std::string ComposeRunScript(const RunScriptValues& v)
{
    const std::string alias = EscapeBatchValue(v.databaseAlias);
    std::string s;
    s.reserve(512);
    auto line = [&s](std::string_view text) {
        s.append(text);
        s.append("\r\n");
    };
    line("@echo off");
    line("echo  Waiting the response of the database " + alias + " ... > _pflag.txt");
    // An external login ("/" first) writes neither user nor password.
    const bool external = isExternalLogin(v.userName);
    const std::string login =
        external ? "/@" + alias : EscapeBatchValue(v.userName) + "/" + EscapeBatchValue(v.password) + "@" + alias;
    // SQL*Plus would substitute "&..." in the CONNECT line: the login fails
    // and part of the password lands in the result. Only such a login gets
    // substitution switched off around it; every other script is unchanged.
    if (LoginNeedsDefineOff(v)) {
        line("echo set define off > __PELX.sql");
        line("echo connect " + login + "; >> __PELX.sql");
        line("echo set define on >> __PELX.sql");
    } else {
        line("echo connect " + login + "; > __PELX.sql");
    }
    line("echo set echo off feedback off >> __PELX.sql");
    line("type  " + EscapeBatchValue(v.sqlFile) + "   >> __PELX.sql");
    line("echo QUIT; >> __PELX.sql");
    line(EscapeBatchValue(v.sqlPlusProgram) + " -S /nolog @__PELX.sql " + EscapeBatchValue(v.argument1) + " " +
         EscapeBatchValue(v.argument2) + " > __PELX.txt ");
    line("del _pflag.txt");
    line("EXIT");
    return s;
}

std::string ComposeStatusText(std::string_view databaseAlias)
{
    static constexpr std::string_view kHead = "Waiting the response of the database ";
    static constexpr std::string_view kTail = " ...";
    static constexpr std::string_view kCut = "...";
    std::string_view alias = databaseAlias;
    std::string_view mark;
    const std::size_t room = kMaxStatusText - kHead.size() - kTail.size();
    if (alias.size() > room) {
        std::size_t cut = room - kCut.size();
        // Step back over at most three continuation bytes so a UTF-8
        // character is never split; Western single-byte text loses at most
        // three more bytes.
        for (int k = 0; k < 3 && cut > 0 && (static_cast<unsigned char>(alias[cut]) & 0xC0) == 0x80; ++k)
            --cut;
        alias = alias.substr(0, cut);
        mark = kCut;
    }
    std::string out;
    out.reserve(kMaxStatusText);
    out.append(kHead).append(alias).append(mark).append(kTail);
    return out;
}

} // namespace pellix
