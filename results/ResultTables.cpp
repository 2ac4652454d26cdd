/*
 * Parses SQL*Plus-style result text into an ordered list of blocks: tables, found from a dash
 * underline with heading lines above it, and the plain text around them. The Parser splits the
 * text into lines once and holds unplaced lines in m_pending until an underline shows which of
 * them are headings. It then either opens a new table, flushing the earlier lines as text, or
 * continues the open table when the same headings reappear after a page break. readRows collects
 * data rows, COMPUTE summary lines and wrapped continuation lines. When a table closes, a column
 * becomes numeric only if every value in it is a right-flush plain number. CellAt maps a text
 * position back to a table cell through each row's first line index.
 */
#include "results/ResultTables.h"

#include <algorithm>
#include <array>

namespace pellix::results {
namespace {

using Span = ResultTable::Span;

// More heading lines than this above one underline is not a heading.
constexpr std::size_t kMaxHeadingLines = 8;

// Line breaks are absent because splitLines has already split on them; a CR inside a line counts
// as printed.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; }

bool isBlank(std::string_view line) { return std::all_of(line.begin(), line.end(), isSpace); }

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

std::string_view rtrimmed(std::string_view s)
{
    while (!s.empty() && isSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// A final "\n" adds no empty line, and one CR before each LF is dropped: "a\r\nb\n" gives {"a",
// "b"}, and empty text gives no lines.
std::vector<std::string_view> splitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// Runs of `marks` separated by blanks, starting in the first column: the
// underline below headings ("-") or COMPUTE's separators ("*-=~").
std::vector<Span> markRuns(std::string_view line, std::string_view marks)
{
    // Only spaces separate runs; a tab or any character outside `marks` returns no spans. Each run
    // is one repeated character: "---- --" gives {0,4} and {5,2}, and "--**" gives {0,2} and
    // {2,2}.
    line = rtrimmed(line);
    std::vector<Span> spans;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ') {
            ++i;
            continue;
        }
        if (marks.find(line[i]) == std::string_view::npos)
            return {};
        std::size_t start = i;
        char mark = line[i];
        while (i < line.size() && line[i] == mark)
            ++i;
        spans.push_back({start, i - start});
    }
    return spans;
}

std::vector<Span> underlineSpans(std::string_view line)
{
    // An underline must start in the first column, so "  ---" is not one.
    if (line.empty() || line.front() != '-')
        return {};
    return markRuns(line, "-");
}

// True when every printed character of the line lies inside a column.
bool fitsColumns(std::string_view line, const std::vector<Span>& spans)
{
    line = rtrimmed(line);
    std::size_t s = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (isSpace(line[i]))
            continue;
        // Spans are taken in ascending column order. A printed character in the gap between two
        // columns fails: with {0,4} and {5,2}, column 4 does.
        while (s < spans.size() && i >= spans[s].start + spans[s].width)
            ++s;
        if (s == spans.size() || i < spans[s].start)
            return false;
    }
    return true;
}

std::string_view rawCell(std::string_view line, const Span& span)
{
    // A column past the end of a short line reads as empty; substr clips a column the line only
    // partly reaches.
    if (span.start >= line.size())
        return {};
    return line.substr(span.start, span.width);
}

std::vector<std::string> cellsOf(std::string_view line, const std::vector<Span>& spans)
{
    std::vector<std::string> cells;
    cells.reserve(spans.size());
    for (const Span& span : spans)
        cells.emplace_back(trimmed(rawCell(line, span)));
    return cells;
}

bool flushRight(std::string_view line, const Span& span)
{
    // The column's last character is printed, which is how right-aligned values such as numbers
    // look.
    std::size_t last = span.start + span.width - 1;
    return last < line.size() && !isSpace(line[last]);
}

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Lines SQL*Plus writes after a query or between statements that never
// belong to a table, even when they happen to fit its columns.
bool isStatementLine(std::string_view line)
{
    line = trimmed(line);
    if (line == "no rows selected")
        return true;
    // Row counts start with digits: "3 rows selected." matches, "rows selected." does not.
    static constexpr std::array<std::string_view, 4> kSuffixes = {" row selected.", " rows selected.", " rows selected",
                                                                  " row selected"};
    std::size_t digits = 0;
    while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9')
        ++digits;
    if (digits > 0) {
        std::string_view rest = line.substr(digits);
        for (std::string_view suffix : kSuffixes)
            if (rest == suffix)
                return true;
    }
    static constexpr std::array<std::string_view, 7> kPrefixes = {
        "ORA-", "SP2-", "TNS-", "PLS-", "ERROR", "Elapsed: ", "Enter value for "};
    for (std::string_view prefix : kPrefixes)
        if (startsWith(line, prefix))
            return true;
    return false;
}

std::vector<std::string> headingNames(const std::vector<std::string_view>& headingLines, const std::vector<Span>& spans)
{
    // Heading lines stacked above one column are joined with a space, so "FIRST" over "NAME"
    // becomes "FIRST NAME".
    std::vector<std::string> names(spans.size());
    for (std::string_view line : headingLines) {
        for (std::size_t c = 0; c < spans.size(); ++c) {
            std::string_view piece = trimmed(rawCell(line, spans[c]));
            if (piece.empty())
                continue;
            if (!names[c].empty())
                names[c] += ' ';
            names[c] += piece;
        }
    }
    return names;
}

bool sameLayout(const std::vector<Span>& a, const std::vector<Span>& b)
{
    // The four-iterator form of equal also requires the same number of columns.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const Span& x, const Span& y) { return x.start == y.start && x.width == y.width; });
}

class Parser {
public:
    explicit Parser(std::string_view text) : m_lines(splitLines(text)) {}

    std::vector<ResultBlock> run()
    {
        std::size_t i = 0;
        while (i < m_lines.size()) {
            // A line that is an underline with heading lines above it starts or continues a table;
            // any other line waits in m_pending.
            std::vector<Span> spans = underlineSpans(m_lines[i]);
            std::size_t headingCount = spans.empty() ? 0 : headingLinesAbove(spans);
            if (headingCount == 0) {
                m_pending.push_back(m_lines[i++]);
                continue;
            }
            // The heading lines are the last headingCount pending lines; they are removed before
            // the rest is flushed as text.
            std::vector<std::string_view> headings(m_pending.end() - static_cast<std::ptrdiff_t>(headingCount),
                                                   m_pending.end());
            m_pending.resize(m_pending.size() - headingCount);
            std::vector<std::string> names = headingNames(headings, spans);
            // Before the text above a new table is flushed, its non-blank lines are kept as
            // titles, so a later page break that repeats them can be recognised.
            if (!continuesPage(spans, names)) {
                closeTable();
                m_titles.clear();
                for (std::string_view line : m_pending)
                    if (!isBlank(line))
                        m_titles.emplace_back(line);
                flushText();
                ResultBlock block;
                block.kind = ResultBlock::Kind::Table;
                block.table.columns = std::move(names);
                block.table.spans = spans;
                m_blocks.push_back(std::move(block));
                m_leftAligned.assign(spans.size(), false);
                m_tableOpen = true;
            }
            // On a page break the blank and title lines between the pages are dropped.
            m_pending.clear();
            // Rows begin after the underline; readRows returns the first line it did not use, and
            // the loop examines that line next.
            i = readRows(i + 1);
        }
        flushText();
        closeTable();
        // closeTable works on m_blocks.back(). flushText therefore closes the open table before
        // pushing trailing text, and this last call covers a table that ends the text.
        return std::move(m_blocks);
    }

private:
    // Heading lines are the non-blank lines right above the underline that
    // keep within its columns; they are the last lines of m_pending.
    std::size_t headingLinesAbove(const std::vector<Span>& spans) const
    {
        std::size_t count = 0;
        // Counting stops at a blank line, a line outside the columns or a statement line, so "3
        // rows selected." is never taken as a heading even when it fits.
        while (count < m_pending.size() && count < kMaxHeadingLines) {
            std::string_view line = m_pending[m_pending.size() - 1 - count];
            if (isBlank(line) || !fitsColumns(line, spans) || isStatementLine(line))
                break;
            ++count;
        }
        return count;
    }

    // A page break repeats the headings (after blank lines and any TTITLE);
    // the rows after it belong to the same table.
    bool continuesPage(const std::vector<Span>& spans, const std::vector<std::string>& names) const
    {
        if (!m_tableOpen)
            return false;
        const ResultTable& table = m_blocks.back().table;
        if (!sameLayout(table.spans, spans) || table.columns != names)
            return false;
        return std::all_of(m_pending.begin(), m_pending.end(), [this](std::string_view line) {
            return isBlank(line) || std::find(m_titles.begin(), m_titles.end(), line) != m_titles.end();
        });
    }

    // COMPUTE underlines its break column with '*' and each computed column
    // with '-', each mark filling its column exactly.
    static bool isComputeSeparator(std::string_view line, const std::vector<Span>& spans)
    {
        // Every mark run must match a column's start and width exactly; one stray run means the
        // line is not a separator.
        std::vector<Span> marks = markRuns(line, "*-=~");
        if (marks.empty())
            return false;
        return std::all_of(marks.begin(), marks.end(), [&spans](const Span& m) {
            return std::any_of(spans.begin(), spans.end(),
                               [&m](const Span& s) { return s.start == m.start && s.width == m.width; });
        });
    }

    // Heading lines of the next page: lines that keep within the columns,
    // down to an underline.
    bool startsNextHeading(std::size_t i, const std::vector<Span>& spans) const
    {
        // Reaching an underline within kMaxHeadingLines, before any blank line or line outside the
        // columns, means line i heads the next page and is not a row.
        for (std::size_t j = i + 1; j < m_lines.size() && j - i <= kMaxHeadingLines; ++j) {
            if (!underlineSpans(m_lines[j]).empty())
                return true;
            if (isBlank(m_lines[j]) || !fitsColumns(m_lines[j], spans))
                return false;
        }
        return false;
    }

    bool isRowLine(std::size_t i, const std::vector<Span>& spans) const
    {
        std::string_view line = m_lines[i];
        return !isBlank(line) && fitsColumns(line, spans) && !isStatementLine(line) && !startsNextHeading(i, spans);
    }

    // Reads data lines from `i`; returns the first line that is not part of
    // the table. Blank lines inside (BREAK SKIP, RECSEP) are passed over when
    // a row follows them.
    std::size_t readRows(std::size_t i)
    {
        ResultTable& table = m_blocks.back().table;
        const std::vector<Span>& spans = table.spans;
        std::vector<bool> computeColumns; // non-empty while reading COMPUTE lines
        while (i < m_lines.size()) {
            std::string_view line = m_lines[i];
            // Blank lines are skipped only when a row follows them; otherwise the table ends at
            // the first blank line, and that line goes back to m_pending. A blank line also ends
            // COMPUTE mode.
            if (isBlank(line)) {
                std::size_t next = i;
                while (next < m_lines.size() && isBlank(m_lines[next]))
                    ++next;
                if (next == m_lines.size() || !isRowLine(next, spans))
                    return i;
                i = next;
                computeColumns.clear();
                continue;
            }
            if (!isRowLine(i, spans))
                return i;
            if (isComputeSeparator(line, spans)) {
                // Columns with marks in the separator are the computed ones; lines that follow
                // with values only in those columns are summaries.
                computeColumns.assign(spans.size(), false);
                for (std::size_t c = 0; c < spans.size(); ++c)
                    computeColumns[c] = !trimmed(rawCell(line, spans[c])).empty();
                ++i;
                continue;
            }
            std::vector<std::string> cells = cellsOf(line, spans);
            if (!computeColumns.empty()) {
                bool summary = true;
                // A value in an unmarked column makes the line an ordinary row again and ends
                // COMPUTE mode.
                for (std::size_t c = 0; c < cells.size(); ++c)
                    if (!cells[c].empty() && !computeColumns[c])
                        summary = false;
                if (summary) {
                    table.summaries.push_back(std::move(cells));
                    ++i;
                    continue;
                }
                computeColumns.clear();
            }
            // One value that is not right-flush or not a plain number marks its column as text for
            // the rest of the table.
            for (std::size_t c = 0; c < cells.size(); ++c)
                if (!cells[c].empty() && (!flushRight(line, spans[c]) || !PlainNumber(cells[c])))
                    m_leftAligned[c] = true;
            table.rows.push_back(std::move(cells));
            // rowLines holds each row's first line in ascending order, which CellAt's binary
            // search relies on.
            table.rowLines.push_back(i);
            i = joinWrappedLines(i);
        }
        return i;
    }

    static std::size_t printedCells(const std::vector<std::string>& cells)
    {
        return static_cast<std::size_t>(
            std::count_if(cells.begin(), cells.end(), [](const std::string& c) { return !c.empty(); }));
    }

    // A value longer than its column goes on below it, in the same column,
    // with the other columns blank, and (RECSEP WRAPPED, the default) a blank
    // line closes such a record. A line counts as going on only when each
    // of its values stands under a text value of the line above whose column
    // had no room for the first word that follows.
    bool wrapsOnto(const std::vector<std::string>& above, const std::vector<std::string>& cells, std::string_view line,
                   std::size_t firstLineCells) const
    {
        std::size_t printed = printedCells(cells);
        if (printed == 0 || printed >= firstLineCells)
            return false;
        const std::vector<Span>& spans = m_blocks.back().table.spans;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            if (cells[c].empty())
                continue;
            // A value under an empty cell, or a right-flush number, starts a new row.
            if (above[c].empty() || (flushRight(line, spans[c]) && PlainNumber(cells[c])))
                return false;
            std::size_t word = cells[c].find(' ');
            if (word == std::string::npos)
                word = cells[c].size();
            // The column had room for the next word: width 10 holds "GREEN" plus " TEA" (5+1+3=9),
            // so "TEA LEAF" below it is not a wrap.
            if (above[c].size() + 1 + word <= spans[c].width)
                return false;
        }
        return true;
    }

    // Joins the lines that continue the row that starts at `first`; returns
    // the line after the row.
    std::size_t joinWrappedLines(std::size_t first)
    {
        ResultTable& table = m_blocks.back().table;
        std::vector<std::string> above = table.rows.back();
        const std::size_t firstLineCells = printedCells(above);
        std::vector<std::vector<std::string>> pieces;
        std::size_t j = first + 1;
        while (j < m_lines.size() && isRowLine(j, table.spans) && !isComputeSeparator(m_lines[j], table.spans)) {
            std::vector<std::string> cells = cellsOf(m_lines[j], table.spans);
            if (!wrapsOnto(above, cells, m_lines[j], firstLineCells))
                break;
            above = cells;
            pieces.push_back(std::move(cells));
            ++j;
        }
        // Wrapped pieces are joined only when a non-row line, usually RECSEP's blank line, closes
        // them. If a row follows directly, only the first line is used and the later lines are
        // read as rows of their own.
        if (pieces.empty() || (j < m_lines.size() && isRowLine(j, table.spans)))
            return first + 1;
        std::vector<std::string>& row = table.rows.back();
        for (const auto& cells : pieces)
            for (std::size_t c = 0; c < cells.size(); ++c)
                if (!cells[c].empty())
                    row[c] += ' ' + cells[c];
        return j;
    }

    // The numeric columns are known once the table is complete.
    void closeTable()
    {
        if (!m_tableOpen)
            return;
        ResultTable& table = m_blocks.back().table;
        // A column is numeric only when it has at least one value and none was marked as text;
        // summary lines are not looked at.
        table.numeric.assign(table.columns.size(), false);
        for (std::size_t c = 0; c < table.columns.size(); ++c) {
            bool any = std::any_of(table.rows.begin(), table.rows.end(), [c](const auto& r) { return !r[c].empty(); });
            table.numeric[c] = any && !m_leftAligned[c];
        }
        m_tableOpen = false;
    }

    void flushText()
    {
        // Leading and trailing blank lines are dropped, inner ones are kept, and the lines are
        // joined with "\n".
        std::size_t first = 0;
        while (first < m_pending.size() && isBlank(m_pending[first]))
            ++first;
        std::size_t last = m_pending.size();
        while (last > first && isBlank(m_pending[last - 1]))
            --last;
        if (first < last) {
            closeTable();
            ResultBlock block;
            for (std::size_t i = first; i < last; ++i) {
                if (i > first)
                    block.text += '\n';
                block.text += m_pending[i];
            }
            m_blocks.push_back(std::move(block));
        }
        m_pending.clear();
    }

    std::vector<std::string_view> m_lines;
    std::vector<std::string_view> m_pending; // lines not yet placed
    std::vector<std::string> m_titles;       // text right above the open table
    std::vector<ResultBlock> m_blocks;
    std::vector<bool> m_leftAligned; // per column of the open table
    bool m_tableOpen = false;
};

} // namespace

std::vector<ResultBlock> ParseResultText(std::string_view text) { return Parser(text).run(); }

// Tables keep their order and the text blocks are dropped, so table indices here match CellAt's
// table index.
std::vector<ResultTable> ResultTablesOf(std::string_view text)
{
    std::vector<ResultTable> tables;
    for (ResultBlock& block : ParseResultText(text))
        if (block.kind == ResultBlock::Kind::Table)
            tables.push_back(std::move(block.table));
    return tables;
}

std::optional<std::string> PlainNumber(std::string_view cell)
{
    std::string_view s = trimmed(cell);
    bool negative = false;
    // Normalises printed number formats: "<1,234.50>" gives "-1234.50", "5-" gives "-5", "$12"
    // gives "12", "12%" gives "12", ".5" gives "0.5", "5." gives "5.0", and "1.5e+3" gives
    // "1.5E3".
    if (s.size() >= 2 && s.front() == '<' && s.back() == '>') { // PR format
        negative = true;
        s = s.substr(1, s.size() - 2);
    }
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = negative || s.front() == '-';
        s.remove_prefix(1);
    } else if (!s.empty() && (s.back() == '-' || s.back() == '+')) { // MI and S formats
        negative = negative || s.back() == '-';
        s.remove_suffix(1);
    }
    // The sign is read before "$", so "-$5" parses but "$-5" does not.
    if (!s.empty() && s.front() == '$')
        s.remove_prefix(1);
    if (!s.empty() && s.back() == '%')
        s.remove_suffix(1);
    std::string out = negative ? "-" : "";
    std::size_t i = 0;
    std::size_t digits = 0;
    std::size_t groupDigits = 0;
    bool grouped = false;
    while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == ',')) {
        if (s[i] == ',') {
            // A group separator stands between digits, three after it.
            if (digits == 0 || (grouped && groupDigits != 3))
                return std::nullopt;
            grouped = true;
            groupDigits = 0;
        } else {
            out += s[i];
            ++digits;
            ++groupDigits;
        }
        ++i;
    }
    if (grouped && groupDigits != 3)
        return std::nullopt;
    if (i < s.size() && s[i] == '.') {
        if (digits == 0)
            out += '0';
        out += '.';
        ++i;
        std::size_t fraction = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            out += s[i++];
            ++fraction;
        }
        if (fraction == 0)
            out += '0';
        digits += fraction;
    }
    // Text with no digit, such as "." or "$", is not a number.
    if (digits == 0)
        return std::nullopt;
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
        out += 'E';
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
            if (s[i] == '-')
                out += '-';
            ++i;
        }
        std::size_t exponent = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            out += s[i++];
            ++exponent;
        }
        if (exponent == 0)
            return std::nullopt;
    }
    // Anything left over, such as the " kg" in "12 kg", rejects the cell.
    if (i != s.size())
        return std::nullopt;
    return out;
}

std::optional<CellRef> CellAt(const std::vector<ResultTable>& tables, std::size_t line, std::size_t column)
{
    for (std::size_t t = 0; t < tables.size(); ++t) {
        const ResultTable& table = tables[t];
        // Only a row's first line matches, so a wrapped continuation line finds no cell. The first
        // table holding the line decides, and a column falling between spans gives nullopt.
        auto it = std::lower_bound(table.rowLines.begin(), table.rowLines.end(), line);
        if (it == table.rowLines.end() || *it != line)
            continue;
        for (std::size_t c = 0; c < table.spans.size(); ++c) {
            const Span& span = table.spans[c];
            if (column >= span.start && column < span.start + span.width)
                return CellRef{t, static_cast<std::size_t>(it - table.rowLines.begin()), c};
        }
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace pellix::results
