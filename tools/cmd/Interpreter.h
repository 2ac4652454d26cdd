// Runs batch lines: echo, type, del and exit inside, programs as child
// processes found in the Oracle home's bin or on PATH. Never through a shell.
#pragma once

#include "tools/cmd/Batch.h"

#include <optional>
#include <string>

namespace pellix::cmd {

class Interpreter {
public:
    // Where output without redirection and messages go.
    Interpreter(int stdoutFd = 1, int stderrFd = 2) : m_out(stdoutFd), m_err(stderrFd) {}

    // Runs the file's lines in order. Returns the exit code: that of EXIT, or
    // the last command's, or 1 when the file cannot be read.
    int runFile(const std::string& path);

    // Runs one parsed line; returns the exit code when the line ends the batch.
    std::optional<int> runLine(const BatchLine& line);

    int errorLevel() const { return m_errorLevel; }

private:
    void message(const std::string& text);
    int openTarget(const Redirection& r);
    void runProgram(const BatchLine& line, int outFd);
    void typeFile(const std::string& path, int outFd);

    int m_out;
    int m_err;
    bool m_echoOn = true;
    int m_errorLevel = 0;
    std::optional<std::string> m_oracleHome; // detected at the first program
};

// A program named in a batch: a name with a slash is taken as it is, a bare
// name is looked up in `oracleHome`/bin, then in each absolute PATH
// directory; never in the current directory. Returns the path to execute,
// or nullopt. The one-argument form uses the detected Oracle home.
std::optional<std::string> FindProgram(const std::string& name, const std::string& oracleHome);
std::optional<std::string> FindProgram(const std::string& name);

} // namespace pellix::cmd
