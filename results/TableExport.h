// The tables of a result in the forms other programs read: CSV for
// spreadsheets, JSON for scripts, tab-separated text for the clipboard.
#pragma once

#include "results/ResultTables.h"

#include <string>
#include <string_view>
#include <vector>

namespace pellix::results {

// RFC 4180 CSV with LF line ends (the platform's): the heading line once
// per table, fields quoted when they hold a comma, quote or line break,
// quotes doubled; tables separated by one blank line. Numbers of numeric
// columns are written plain ("3072.0" for "3,072.0") so spreadsheets read
// them as numbers; COMPUTE lines are left out.
std::string TablesAsCsv(const std::vector<ResultTable>& tables);

// [{"columns": [...], "rows": [[...], ...]}, ...]: numbers of numeric
// columns as JSON numbers, blank cells as null, everything else as strings.
std::string TablesAsJson(const std::vector<ResultTable>& tables);

// Tab-separated lines (headings first) that paste into a spreadsheet's
// cells; tabs and line breaks inside values become blanks.
std::string TablesAsTabText(const std::vector<ResultTable>& tables);

// What a result is exported as: the text as shown, or its tables.
enum class ExportFormat { Text, Csv, Json };

// The file an export writes and its format. The name's extension decides
// (".csv", ".json", ".txt", any case); a name without an extension takes the
// one of the format the file chooser's filter offered, and any other
// extension keeps the filter's format.
struct ExportTarget {
    std::string fileName;
    ExportFormat format = ExportFormat::Text;
};
ExportTarget ExportTargetOf(std::string_view fileName, ExportFormat filterFormat);

// ".csv", ".json", ".txt".
const char* ExportExtension(ExportFormat format);

} // namespace pellix::results
