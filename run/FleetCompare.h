// Two aliases' results side by side: the lines of both aligned on what they
// share, with the lines that differ marked. A deleted run of lines faces the
// added run that follows it, so a changed line stands beside its new form.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pellix {

struct CompareRow {
    enum class Kind { Same, Changed, LeftOnly, RightOnly };
    Kind kind = Kind::Same;
    std::string left;  // empty on a RightOnly row
    std::string right; // empty on a LeftOnly row
};

std::vector<CompareRow> CompareLines(std::string_view left, std::string_view right);

} // namespace pellix
