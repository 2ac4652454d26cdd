// The string helpers every layer shares. Blanks are the six characters of
// C's isspace in the "C" locale, and case changes touch ASCII letters only,
// whatever locale the process runs in (the window's is the user's).
#pragma once

#include <string>
#include <string_view>

namespace pellix {

// Blank, tab, CR, LF, vertical tab or form feed.
constexpr bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// `s` without its leading and trailing blanks (a view into `s`).
std::string_view trim(std::string_view s);

// True when `s` is empty or holds blanks only.
bool isBlankText(std::string_view s);

std::string toUpper(std::string_view s);
std::string toLower(std::string_view s);

} // namespace pellix
