// Reads the tables back out of a SQL*Plus result. The text is all there is
// (the real client and the stand-ins alike), but its layout carries the
// structure: the dashed underline below the headings gives every column's
// start and width, pages repeat the headings, COMPUTE draws its own
// separators, and feedback and PROMPT lines sit between the tables.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pellix::results {

struct ResultTable {
    // Heading text of each column; a heading over several lines is joined
    // with single blanks, top line first.
    std::vector<std::string> columns;
    // True where every value of the column is a number printed flush right,
    // as SQL*Plus prints NUMBER columns.
    std::vector<bool> numeric;
    // One entry per record, one cell per column; a blank cell (NULL, or a
    // value BREAK left out) is empty. Values SQL*Plus wrapped inside their
    // column are joined back with a blank.
    std::vector<std::vector<std::string>> rows;
    // COMPUTE lines ("sum", "avg" ... with their values), kept apart so the
    // rows stay the query's own.
    std::vector<std::vector<std::string>> summaries;
    // Where the table stands in the text: each column's first character and
    // width on its line, and the line (0-based) of each row's first line.
    struct Span {
        std::size_t start = 0;
        std::size_t width = 0;
    };
    std::vector<Span> spans;
    std::vector<std::size_t> rowLines;
};

struct ResultBlock {
    enum class Kind { Text, Table };
    Kind kind = Kind::Text;
    std::string text; // Kind::Text: the lines, LF-separated, no trailing LF
    ResultTable table;
};

// Splits a result (LF or CR LF line ends) into text and table blocks in
// their order. Blank lines around text blocks are dropped; text with no
// table in it comes back as one text block (or none when blank).
std::vector<ResultBlock> ParseResultText(std::string_view text);

// The tables alone, in order.
std::vector<ResultTable> ResultTablesOf(std::string_view text);

// A value as SQL*Plus prints numbers ("1,234.50", "-7", "1.2E+03", "12%",
// "$5", "42-") turned into plain digits that a spreadsheet or JSON reads
// ("1234.50", "-7", "1.2E+03", "12", "5", "-42"); nullopt for anything else
// (text, "####" overflow, blank).
std::optional<std::string> PlainNumber(std::string_view cell);

// The cell under a place in the text (0-based line, character column):
// which table of ParseResultText's tables (counting tables only), which row
// and which column. nullopt outside every row's first line and column.
struct CellRef {
    std::size_t table = 0;
    std::size_t row = 0;
    std::size_t column = 0;
};
std::optional<CellRef> CellAt(const std::vector<ResultTable>& tables, std::size_t line, std::size_t column);

} // namespace pellix::results
