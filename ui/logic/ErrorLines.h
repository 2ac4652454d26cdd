// Error lines of a result: the lines SQL*Plus, the database or the network
// layer write when something failed. The result pane highlights them, F8 and
// Shift+F8 step through them and the status bar counts them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pellix {

class ResultText;

// True when the line begins with "ORA-", "SP2-", "TNS-", "PLS-" or "ERROR"
// (SQL*Plus's "ERROR at line 1:"), in capitals and at its first column, as
// the client writes them.
bool IsErrorLine(std::string_view line);

// The error lines of a text, in ascending order, from one pass over its
// line index: found once per result, never while painting.
std::vector<long> FindErrorLines(const ResultText& text);

// The error line Next error (`forward`) or Previous error selects, starting
// from `line`: the nearest one after it (before it), wrapping round the
// text. With `inclusive`, `line` itself counts when it is an error line (the
// caret rests in it and nothing is selected yet). nullopt when the text has
// no error line. `errorLines` is ascending.
std::optional<long> NextErrorLine(const std::vector<long>& errorLines, long line, bool forward, bool inclusive);

// True when `line` is one of `errorLines` (ascending); a binary search, so
// cheap enough for every line painted.
bool ContainsErrorLine(const std::vector<long>& errorLines, long line);

// "1 error", "2 errors"; empty for none.
std::string ErrorCountText(std::size_t count);

} // namespace pellix
