/*
 * Turns parsed result tables into CSV, JSON and tab-separated text, and picks an export file's
 * name and format. CSV and JSON pass each cell through cellValue, so a numeric column's printed
 * number goes out in plain form while other cells stay as printed; the tab text writes every cell
 * as printed. Each writer walks the tables in order, headings then rows, and leaves the summaries
 * out. ExportTargetOf reads the extension of the last '/'-separated name element and otherwise
 * falls back to the filter's format.
 */
#include "results/TableExport.h"

#include "base/Strings.h"

#include <nlohmann/json.hpp>

namespace pellix::results {
namespace {

// Quotes only when the value holds a comma, quote, CR or LF, doubling each quote inside, so say
// "hi" becomes "say ""hi""" with the outer quotes added.
std::string csvField(const std::string& value)
{
    if (value.find_first_of(",\"\r\n") == std::string::npos)
        return value;
    std::string quoted = "\"";
    for (char c : value) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

// A numeric column's cell goes out in PlainNumber's form ("1,234.50" becomes "1234.50"); a cell
// PlainNumber rejects, such as "####" or a blank, stays as printed, as does every cell of a text
// column or of a column past the numeric list.
std::string cellValue(const ResultTable& table, std::size_t column, const std::string& cell)
{
    if (column < table.numeric.size() && table.numeric[column])
        if (std::optional<std::string> number = PlainNumber(cell))
            return *number;
    return cell;
}

void appendCsvLine(std::string& out, const std::vector<std::string>& fields)
{
    for (std::size_t c = 0; c < fields.size(); ++c) {
        if (c > 0)
            out += ',';
        out += csvField(fields[c]);
    }
    out += '\n';
}

// A tab or line break would split a cell or row when pasted, so each is replaced by one blank in
// place and the value keeps its length.
std::string tabField(std::string value)
{
    for (char& c : value)
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    return value;
}

} // namespace

std::string TablesAsCsv(const std::vector<ResultTable>& tables)
{
    std::string out;
    for (std::size_t t = 0; t < tables.size(); ++t) {
        const ResultTable& table = tables[t];
        if (t > 0)
            out += '\n';
        appendCsvLine(out, table.columns);
        std::vector<std::string> fields;
        for (const auto& row : table.rows) {
            fields.clear();
            for (std::size_t c = 0; c < row.size(); ++c)
                fields.push_back(cellValue(table, c, row[c]));
            appendCsvLine(out, fields);
        }
    }
    return out;
}

std::string TablesAsJson(const std::vector<ResultTable>& tables)
{
    nlohmann::ordered_json all = nlohmann::ordered_json::array();
    for (const ResultTable& table : tables) {
        nlohmann::ordered_json rows = nlohmann::ordered_json::array();
        for (const auto& row : table.rows) {
            nlohmann::ordered_json cells = nlohmann::ordered_json::array();
            for (std::size_t c = 0; c < row.size(); ++c) {
                // A blank cell becomes null whatever its column, before any number parse is tried.
                if (row[c].empty()) {
                    cells.push_back(nullptr);
                    continue;
                }
                std::string value = cellValue(table, c, row[c]);
                if (c < table.numeric.size() && table.numeric[c]) {
                    // PlainNumber's form is valid JSON number syntax.
                    nlohmann::ordered_json number = nlohmann::ordered_json::parse(value, nullptr, false);
                    if (!number.is_discarded() && number.is_number()) {
                        cells.push_back(std::move(number));
                        continue;
                    }
                }
                // Falls back to the cell as printed, not cellValue's form, so a numeric-column
                // cell that did not parse keeps its separators.
                cells.push_back(row[c]);
            }
            rows.push_back(std::move(cells));
        }
        nlohmann::ordered_json entry;
        entry["columns"] = table.columns;
        entry["rows"] = std::move(rows);
        all.push_back(std::move(entry));
    }
    // Invalid UTF-8 (a Windows-1252 result) is replaced, never thrown on.
    return all.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

std::string TablesAsTabText(const std::vector<ResultTable>& tables)
{
    std::string out;
    auto appendLine = [&out](const std::vector<std::string>& fields) {
        for (std::size_t c = 0; c < fields.size(); ++c) {
            if (c > 0)
                out += '\t';
            out += tabField(fields[c]);
        }
        out += '\n';
    };
    for (std::size_t t = 0; t < tables.size(); ++t) {
        if (t > 0)
            out += '\n';
        appendLine(tables[t].columns);
        for (const auto& row : tables[t].rows)
            appendLine(row);
    }
    return out;
}

const char* ExportExtension(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Csv:
        return ".csv";
    case ExportFormat::Json:
        return ".json";
    case ExportFormat::Text:
        break;
    }
    return ".txt";
}

ExportTarget ExportTargetOf(std::string_view fileName, ExportFormat filterFormat)
{
    ExportTarget target{std::string(fileName), filterFormat};
    // The extension of the last path element only: a dot in a folder's name
    // is no extension.
    const std::size_t slash = fileName.rfind('/');
    const std::string_view base = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
    const std::size_t dot = base.rfind('.');
    // A name ending in '/' has no last element and comes back unchanged, with the filter's format.
    if (base.empty())
        return target;
    // No dot, or only a leading one: "report" with the CSV filter becomes "report.csv", and
    // ".hidden" becomes ".hidden.csv".
    if (dot == std::string_view::npos || dot == 0) {
        target.fileName += ExportExtension(filterFormat);
        return target;
    }
    // Lowered so "out.CSV" picks CSV even under a JSON filter; an extension matching none of the
    // three, such as ".xlsx", leaves both the name and the filter's format as they are.
    const std::string extension = toLower(base.substr(dot));
    for (ExportFormat f : {ExportFormat::Csv, ExportFormat::Json, ExportFormat::Text})
        if (extension == ExportExtension(f))
            target.format = f;
    return target;
}

} // namespace pellix::results
