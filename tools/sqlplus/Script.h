// The engine-independent pieces of SQL*Plus's script language, as plain
// functions so they can be tested and fuzzed alone: START arguments,
// substitution variables, command words and their abbreviations.
#pragma once

#include "base/Strings.h"

#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pellix::sqlplus {

// One START argument: enclosing quotes (single or double) removed, and
// inside them a doubled quote of the same kind read as one.
std::string unquoteArgument(std::string_view arg);
// The arguments of a START/@ line, split at blanks with quoted runs kept.
std::vector<std::string> splitStartArguments(std::string_view text);

// Substitution variables (DEFINE); names compare without regard to case.
class Defines {
public:
    void set(const std::string& name, const std::string& value);
    std::optional<std::string> get(const std::string& name) const;
    bool erase(const std::string& name);
    const std::map<std::string, std::string>& all() const { return m_vars; }

private:
    std::map<std::string, std::string> m_vars;
};

// Asked for the value of an undefined variable (SQL*Plus prompts for it).
using PromptForValue = std::function<std::string(const std::string& name)>;

// Replaces &name, &&name (which also defines name) and &1 ... in `line`.
// A '.' right after a name ends it and is dropped. `changed` tells whether
// anything was replaced (for VERIFY). With SET ESCAPE, `escapeChar` before
// the define character makes it plain text (the escape is dropped); 0 when
// ESCAPE is OFF.
std::string substitute(std::string_view line, char defineChar, Defines& defines, const PromptForValue& prompt,
                       bool* changed, char escapeChar = 0);

// Words of a SQL*Plus command: blanks separate, '...' and "..." stay one
// word (quotes removed, doubled quotes read as one).
std::vector<std::string> commandWords(std::string_view text);

// SQL*Plus accepts a command or option by any prefix at least `minLen`
// long: matchesAbbrev("feed", "FEEDBACK", 4).
bool matchesAbbrev(std::string_view word, std::string_view full, std::size_t minLen);

// What a line that starts a new command is.
enum class LineKind {
    Blank,
    Comment,     // -- or REM[ARK]
    CommentOpen, // /* ... without its end on the line
    RunBuffer,   // / alone
    Sql,         // a SQL statement ended by ';' or '/'
    Block,       // PL/SQL (or a trigger): only '/' or '.' end it
    Command,     // a SQL*Plus command (or an unknown word)
};
LineKind classifyLine(std::string_view line);

// The first word of a command line, upper case, cut at blanks and ';'.
std::string firstWord(std::string_view line);

// Opens a script for START, @ or the command line without ever blocking:
// only a regular file is read (a FIFO, a device such as /dev/zero or a
// folder is refused). On failure returns null and `refusal` is empty when
// the file could not be opened at all, or says why it was refused.
std::FILE* openScriptFile(const std::string& path, std::string& refusal);

// The SP2 line for a script that could not be opened (`name` as typed).
std::string scriptOpenError(const std::string& name, const std::string& refusal);

// Longest input line kept in memory: far beyond what a command may be
// (longer lines are refused with SP2-0027), so cutting there changes nothing.
constexpr std::size_t kMaxInputLine = 64u << 10;

// The shared helpers (base/Strings.h); trimBlanks gives a copy.
std::string trimBlanks(std::string_view s);
using pellix::toUpper;

} // namespace pellix::sqlplus
