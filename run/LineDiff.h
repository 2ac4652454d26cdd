// Line differences between two results: what the Compare view highlights and
// what `pellix --diff` prints. Lines are compared whole; CR LF and LF line
// ends count the same.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pellix {

struct DiffLine {
    enum class Kind { Same, Removed, Added };
    Kind kind = Kind::Same;
    std::string text; // without its line end
    int lineA = -1;   // 0-based line in the first text, -1 for an added line
    int lineB = -1;   // 0-based line in the second text, -1 for a removed line
};

// The lines of a text: LF or CR LF ends; a final line end opens no empty line.
std::vector<std::string> SplitLines(std::string_view text);

// The shortest edit from `a` to `b`, every line of both in order (removed
// lines before the added lines that replace them).
std::vector<DiffLine> DiffLines(std::string_view a, std::string_view b);

// A unified diff ("--- nameA", "+++ nameB", "@@ -l,n +l,n @@" hunks with
// `context` lines around each change); empty when the texts have the same
// lines.
std::string UnifiedDiff(std::string_view a, std::string_view b, std::string_view nameA, std::string_view nameB,
                        int context = 3);

} // namespace pellix
