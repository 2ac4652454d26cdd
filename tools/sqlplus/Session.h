// The SQL*Plus front end: reads script lines, buffers statements, runs
// SQL*Plus commands and substitution, and hands statements to the engine
// and their rows to the formatter. Engine independent.
#pragma once

#include "tools/sqlplus/Engine.h"
#include "tools/sqlplus/Formatter.h"
#include "tools/sqlplus/Output.h"
#include "tools/sqlplus/Script.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pellix::sqlplus {

// A source of input lines; a line has no line end (LF or CR LF removed).
class LineSource {
public:
    virtual ~LineSource() = default;
    virtual bool next(std::string& line) = 0;
};

class FileLineSource : public LineSource {
public:
    explicit FileLineSource(std::FILE* f, bool owned = false) : m_f(f), m_owned(owned) {}
    ~FileLineSource() override;
    bool next(std::string& line) override;

private:
    std::FILE* m_f;
    bool m_owned;
    char* m_buf = nullptr;
    std::size_t m_cap = 0;
};

class StringLineSource : public LineSource {
public:
    explicit StringLineSource(std::string text) : m_text(std::move(text)) {}
    bool next(std::string& line) override;

private:
    std::string m_text;
    std::size_t m_pos = 0;
};

// Opens a database for CONNECT: the alias is resolved to a descriptor and
// the engine opened. Replaceable so the front end can be exercised alone.
using Connector = std::function<ConnectOutcome(const std::string& alias, const Credentials& credentials)>;

// The default connector: tnsnames.ora (found from the environment or
// `ownHome`) and the engines of openEngine.
Connector tnsConnector(const std::string& ownHome);

class Session {
public:
    Session(Output& out, Connector connector, LineSource* terminal);
    ~Session();

    // &1, &2 ... as START defines them.
    void setArguments(const std::vector<std::string>& args);
    // CONNECT's argument: user/password@alias, /@alias ...
    void connect(const std::string& logon);
    // Runs lines until the source ends or EXIT/QUIT; false after EXIT/QUIT.
    bool run(LineSource& source, const std::string& scriptDir = ".");
    // At the very end of input: says what was left open.
    void endOfInput();
    int exitCode() const { return m_exitCode; }
    bool exited() const { return m_exited; }

    static constexpr std::size_t kMaxLine = 2499;

private:
    struct BufferLine {
        std::string original;
        std::string text;
        bool substituted = false;
    };

    void processLine(const std::string& raw, const std::string& scriptDir);
    void sqlLine(const std::string& raw);
    void addSqlLine(BufferLine line);
    void command(const std::string& line, const std::string& scriptDir);
    void runBuffer();
    void printError(const EngineError& e, const std::string& statement);
    std::string subst(const std::string& line, bool* changed);
    std::string promptValue(const std::string& name);
    std::optional<std::string> readTerminal();

    void cmdSet(const std::vector<std::string>& words);
    void cmdColumn(const std::vector<std::string>& words);
    void cmdDefine(const std::string& rest);
    void cmdAccept(const std::vector<std::string>& words);
    void cmdExit(const std::vector<std::string>& words);
    void cmdStart(const std::string& rest, const std::string& baseDir);
    void cmdWhenever(const std::vector<std::string>& words);
    void unknownCommand(const std::string& line);
    void applyTermout();
    void cmdClear(const std::vector<std::string>& words);
    void cmdDescribe(const std::string& args);
    void cmdList(const std::vector<std::string>& words);
    void cmdShow(const std::vector<std::string>& words);
    void printLines(const std::vector<std::string>& lines);

    Output& m_out;
    Connector m_connector;
    LineSource* m_terminal;
    Settings m_settings;
    ColumnFormats m_columns;
    ReportDefinitions m_report; // BREAK, COMPUTE, titles
    Defines m_defines;
    std::unique_ptr<Engine> m_engine;

    std::vector<BufferLine> m_buffer; // the SQL buffer (kept after it ran, for '/')
    bool m_collecting = false;
    bool m_block = false;
    bool m_inComment = false;
    std::string m_continued; // a SQL*Plus command continued with '-'
    bool m_exited = false;
    int m_exitCode = 0;
    int m_depth = 0;
    static constexpr int kExitSqlCode = -1; // WHENEVER SQLERROR EXIT SQL.SQLCODE
    std::optional<int> m_sqlErrorExit;      // WHENEVER SQLERROR EXIT n
    int m_lastSqlCode = 0;                  // the ORA number of the last error (SQL.SQLCODE)
};

} // namespace pellix::sqlplus
