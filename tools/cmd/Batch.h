// The batch subset that Pellix's run scripts use, read with the Windows
// command interpreter's rules: "%%" is "%", "^" makes the next character
// ordinary, a double quote switches quote mode (in which & | < > and ^ are
// ordinary), and only unescaped > and >> outside quotes redirect.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pellix::cmd {

struct Redirection {
    bool append = false; // ">>" rather than ">"
    std::string target;  // the file name as written, quotes and carets removed
};

struct BatchLine {
    enum class Kind {
        Empty,       // nothing to do (blank line)
        Comment,     // rem, ::
        EchoState,   // echo on / echo off
        Echo,        // echo TEXT
        Type,        // type PATH
        Del,         // del PATH
        Exit,        // exit [/b] [N]
        Program,     // PROGRAM ARGS
        Unsupported, // a line this interpreter does not know; `text` says why
        SyntaxError, // a malformed line; `text` says why
    };
    Kind kind = Kind::Empty;
    bool hidden = false;                   // "@" before the command
    bool echoOn = false;                   // EchoState: the new state
    bool echoShowsState = false;           // Echo without text: the interpreter prints the echo state
    std::string text;                      // Echo: the text; Type/Del: the path; Unsupported/SyntaxError: the message
    std::vector<std::string> args;         // Program: the program, then its arguments
    std::vector<Redirection> redirections; // in line order; the last one receives the output
    int exitCode = 0;                      // Exit
};

// One line of a batch file (without its line end; a trailing CR is ignored).
BatchLine ParseBatchLine(std::string_view line);

// Splits a program's command text at blanks and tabs. A run in single or
// double quotes stays inside one argument, quotes kept; an unclosed quote
// runs to the end. Empty arguments vanish.
std::vector<std::string> SplitProgramArguments(std::string_view text);

} // namespace pellix::cmd
