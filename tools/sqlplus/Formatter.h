// SQL*Plus's query layout, independent of any engine: headings in capitals
// cut to the column width, dash underlines, COLSEP between columns, numbers
// right-aligned in NUMWIDTH or their COLUMN format, NULL text, wrapping
// within a column and past LINESIZE, pages of PAGESIZE lines with repeated
// headings, and the FEEDBACK lines. Rows are written as they arrive; only
// the first page may be held back to size text columns whose width the
// engine cannot tell.
#pragma once

#include "tools/sqlplus/Engine.h"
#include "tools/sqlplus/NumberFormat.h"
#include "tools/sqlplus/Output.h"
#include "tools/sqlplus/Report.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pellix::sqlplus {

struct Settings {
    int lineSize = 80;
    int pageSize = 14;
    int newPage = 1;
    int numWidth = 10;
    std::string numFormat; // SET NUMFORMAT
    bool heading = true;
    long feedback = 6; // 0 = OFF
    bool echo = false;
    bool verify = true;
    bool termOut = true;
    bool trimOut = true;
    bool trimSpool = false;
    bool wrap = true;
    bool defineOn = true;
    char defineChar = '&';
    char escapeChar = 0; // SET ESCAPE: 0 when OFF
    char headSep = '|';
    char underline = '-';
    bool recSepWrapped = true; // RECSEP WRAPPED (default) or OFF/EACH below
    bool recSepEach = false;
    char recSepChar = ' ';
    std::string nullText;
    std::string colSep = " ";
    bool sqlBlankLines = false;
    bool serverOutput = false;
};

enum class WrapMode { Wrapped, WordWrapped, Truncated };

struct ColumnFormat {
    std::optional<int> textWidth;        // FORMAT An
    std::string numberModel;             // FORMAT 999,999.99
    std::optional<std::string> heading;  // HEADING, `|` splits lines
    std::optional<std::string> nullText; // NULL
    std::optional<WrapMode> wrap;
    bool noPrint = false;
    std::string newValue; // NEW_VALUE variable
};

// Column formats by upper-case column name.
using ColumnFormats = std::map<std::string, ColumnFormat>;

// Collects one query's output. Use: the engine calls columns() and row();
// the session then calls finish() with the row count for FEEDBACK.
class QueryPrinter : public RowSink {
public:
    QueryPrinter(const Settings& settings, const ColumnFormats& formats, Output& out);
    void columns(const std::vector<ColumnInfo>& columns) override;
    void row(const FieldValue* values, std::size_t count) override;
    // Writes what is held back, then the closing blank line and FEEDBACK.
    void finish(long long rowCount);
    // Values of NEW_VALUE columns from the last row: (variable, value).
    const std::vector<std::pair<std::string, std::string>>& newValues() const { return m_newValues; }
    // BREAK, COMPUTE and the titles to apply; `titles` gives the line size,
    // the date and variable lookup (the page number is counted here).
    void setReport(const ReportDefinitions* report, TitleContext titles);

private:
    struct Col {
        ColumnInfo info;
        const ColumnFormat* fmt = nullptr;
        int width = 0;
        bool right = false;
        bool undeclared = false; // text column sized from the first page
        std::vector<std::string> headingLines;
        int line = 0;   // which physical line of the record
        int offset = 0; // start column on that line
        NumberModel model;
        bool hidden = false;
    };

    void layout();
    void emitRow(const FieldValue* values, std::size_t count);
    void startPage();
    void emitLine(std::string& line);
    // The text of a cell; `scratch` holds it when it had to be made.
    std::string_view cellText(const Col& c, const FieldValue& v, std::string& scratch) const;
    void flushHeld();

    // Running values of one computed column within one break group.
    struct Accumulator {
        long long rows = 0, count = 0;
        long double sum = 0, mean = 0, m2 = 0;
        std::optional<long double> minNum, maxNum;
        std::optional<std::string> minText, maxText;
        void add(const FieldValue& v, bool number);
    };
    struct ActiveCompute {
        std::size_t col;
        Accumulator acc;
    };
    struct ActiveBreak {
        const BreakSpec* spec = nullptr;
        std::size_t col = 0; // the break column (REPORT and ROW have none)
        bool isColumn = false;
        bool isRow = false;
        std::string prev;
        bool prevNull = false;
        const ComputeSpec* compute = nullptr;
        std::vector<ActiveCompute> computed;
    };
    void setUpBreaks();
    void endGroups(std::size_t from, bool atEnd);
    void emitComputeLines(ActiveBreak& b);
    void emitRecordLine(const std::vector<std::string>& cells);
    void emitPendingSkip(); // the blank lines SKIP still owes
    // Appends one cell, cut and padded to its column, to m_line.
    void appendCell(const Col& c, std::string_view text, bool& first);
    std::string computedText(const Col& c, const Accumulator& a, ComputeFn fn) const;
    void emitTitle(const Title& t, TitlePlace where);
    void padToBottomTitle();
    int bottomTitleLines() const;
    void pageBreak();

    const ReportDefinitions* m_report = nullptr;
    TitleContext m_titleCtx;
    long m_page = 0;
    int m_bottomLines = 0;
    std::vector<ActiveBreak> m_breaks; // columns outermost first, then ROW; REPORT last
    std::optional<std::size_t> m_reportBreak;
    bool m_haveGroup = false;
    bool m_forcePage = false;
    int m_pendingSkip = 0;
    std::size_t m_changedLevel = 0; // first break that changed at the current row

    const Settings& m_s;
    const ColumnFormats& m_formats;
    Output& m_out;
    std::vector<Col> m_cols;
    int m_lineCount = 1;   // physical lines per record (without wrapping in cells)
    int m_recordWidth = 0; // the widest physical line of a record
    int m_pageLines = 0;   // lines written on the current page
    bool m_started = false;
    bool m_anyRow = false;
    // First page held back while undeclared widths are unknown.
    bool m_holding = false;
    std::vector<std::vector<std::optional<std::string>>> m_held;
    std::vector<std::pair<std::string, std::string>> m_newValues;
    // Scratch buffers reused for every row.
    std::vector<std::string> m_texts;
    std::vector<std::vector<std::string_view>> m_parts;
    std::vector<int> m_groupHeight;
    std::string m_line;
};

// SQL*Plus's heading for a column name: upper case.
std::string defaultHeading(const std::string& name);

} // namespace pellix::sqlplus
