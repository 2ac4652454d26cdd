// The alias list of the "Choose a database" dialog: the names that the
// Oracle client's tnsnames.ora defines, and the ordering and prefix search of
// the sorted, editable combo box that offers them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pellix {

struct ClientEnvironment;

// <TNS_ADMIN>/tnsnames.ora when TNS_ADMIN is set (even to an empty value),
// else <home>/<network directory>/admin/tnsnames.ora; backslashes become
// slashes. Paths of any length.
std::string AliasFilePath(const ClientEnvironment& env);

// Longest piece of a line read at a time (the line buffer less its NUL).
inline constexpr std::size_t kAliasPieceLength = 799;

// The aliases of the file at `path`, in file order, duplicates kept: for
// every piece holding an "=", the text before the first "=" with white space
// trimmed from both ends, unless that text holds a "(". A file that cannot be
// opened gives an empty list.
std::vector<std::string> ReadAliasFile(const std::string& path);

// The sort order of the Windows sorted combo box: case ignored, hyphens and
// apostrophes weighed only when all else is equal, punctuation before digits
// before letters. <0, 0 or >0 like strcmp.
int CompareAliases(std::string_view a, std::string_view b);

// Adds `alias` where a sorted combo box puts a new entry (binary search; an
// entry that compares equal to existing ones goes before the one found).
// Returns its index.
std::size_t InsertAliasSorted(std::vector<std::string>& list, std::string alias);

// The combo box's prefix search: index of the first entry, in list order,
// that begins with `prefix` with case ignored, or -1. An empty prefix
// matches the first entry.
int FindAliasPrefix(const std::vector<std::string>& list, std::string_view prefix);

} // namespace pellix
