// Turns the raw SQL*Plus output (__PELX.txt) into the result text: drops the
// leading connection messages, maps the unreachable-database error to its
// message and gives every line a CR LF end.
#pragma once

#include <string>
#include <string_view>

namespace pellix {

// Longest piece the filter looks at: a line is read in pieces of this many
// characters at most, and only the start of a piece is tested.
inline constexpr std::size_t kOutputPieceLength = 199;

// The filter over the file at `path`; a file that cannot be opened gives
// "The database cannot be reached".
std::string FilterOutputFile(const std::string& path);

// The same filter over the bytes of a file already in memory (read as a text
// stream: CR LF counts as LF).
std::string FilterOutputText(std::string_view bytes);

} // namespace pellix
