// The query printer's report side: BREAK groups, COMPUTE summary lines and
// page titles. Kept apart from the plain layout in Formatter.cpp.
#include "tools/sqlplus/Formatter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace pellix::sqlplus {

namespace {

// Decimal text of a computed value, as an engine would deliver a number.
std::string numberText(long double d)
{
    char buf[64];
    if (d == std::floor(d) && std::fabs(d) < 1e18L)
        std::snprintf(buf, sizeof buf, "%.0Lf", d);
    else
        std::snprintf(buf, sizeof buf, "%.15Lg", d);
    return buf;
}

} // namespace

void QueryPrinter::Accumulator::add(const FieldValue& v, bool number)
{
    ++rows;
    if (v.isNull)
        return;
    ++count;
    long double d;
    if (number && parseNumber(v.text(), d)) {
        sum += d;
        // Welford's running mean and squared deviations: exact enough for
        // STD and VARIANCE without keeping the values.
        const long double delta = d - mean;
        mean += delta / static_cast<long double>(count);
        m2 += delta * (d - mean);
        if (!minNum || d < *minNum)
            minNum = d;
        if (!maxNum || d > *maxNum)
            maxNum = d;
        return;
    }
    const std::string_view t = v.text();
    if (!minText || t < *minText)
        minText = std::string(t);
    if (!maxText || t > *maxText)
        maxText = std::string(t);
}

void QueryPrinter::setReport(const ReportDefinitions* report, TitleContext titles)
{
    m_report = report;
    m_titleCtx = std::move(titles);
    m_titleCtx.headSep = m_s.headSep;
    m_bottomLines = 0;
    // Laid out once: the bottom title's height bounds every page.
    if (m_report && m_report->btitle.on && m_s.pageSize > 0)
        m_bottomLines = static_cast<int>(renderTitle(m_report->btitle, TitlePlace::Bottom, m_titleCtx).size());
}

void QueryPrinter::setUpBreaks()
{
    m_breaks.clear();
    m_reportBreak.reset();
    if (!m_report)
        return;
    auto findCol = [&](const std::string& name) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < m_cols.size(); ++i)
            if (defaultHeading(m_cols[i].info.name) == name)
                return i;
        return std::nullopt;
    };
    auto attach = [&](ActiveBreak& b, const std::string& element) {
        for (const ComputeSpec& c : m_report->computes)
            if (c.on == element) {
                b.compute = &c;
                for (const std::string& of : c.of)
                    if (std::optional<std::size_t> col = findCol(of))
                        b.computed.push_back({*col, {}});
            }
    };
    // A break on a column the query does not have is ignored; REPORT goes
    // last, as the outermost group closes after every other.
    const BreakSpec* report = nullptr;
    for (const BreakSpec& spec : m_report->breaks) {
        if (spec.element == "REPORT") {
            report = &spec;
            continue;
        }
        ActiveBreak b;
        b.spec = &spec;
        if (spec.element == "ROW") {
            b.isRow = true;
        } else if (std::optional<std::size_t> col = findCol(spec.element)) {
            b.isColumn = true;
            b.col = *col;
        } else {
            continue;
        }
        attach(b, spec.element);
        m_breaks.push_back(std::move(b));
    }
    // ROW is the innermost break whatever its place in the command.
    std::stable_partition(m_breaks.begin(), m_breaks.end(), [](const ActiveBreak& b) { return !b.isRow; });
    if (report) {
        ActiveBreak b;
        b.spec = report;
        attach(b, "REPORT");
        m_breaks.push_back(std::move(b));
        m_reportBreak = m_breaks.size() - 1;
    }
}

int QueryPrinter::bottomTitleLines() const { return m_bottomLines; }

void QueryPrinter::emitTitle(const Title& t, TitlePlace where)
{
    TitleContext ctx = m_titleCtx;
    ctx.page = m_page;
    ctx.headSep = m_s.headSep;
    // A NEW_VALUE column's variable holds the value of the row being
    // printed, so a title can name the group a page shows (BREAK ... SKIP
    // PAGE with TTITLE LEFT var).
    ctx.variable = [this](const std::string& name) -> std::optional<std::string> {
        const std::string u = defaultHeading(name);
        for (const auto& [var, value] : m_newValues)
            if (var == u)
                return value;
        return m_titleCtx.variable ? m_titleCtx.variable(name) : std::nullopt;
    };
    for (std::string& l : renderTitle(t, where, ctx))
        emitLine(l);
}

void QueryPrinter::padToBottomTitle()
{
    if (!m_report || !m_report->btitle.on)
        return;
    // The bottom title sits on the last lines of the page.
    const int room = m_s.pageSize - bottomTitleLines();
    while (m_pageLines < room) {
        m_line.clear();
        emitLine(m_line);
    }
    emitTitle(m_report->btitle, TitlePlace::Bottom);
}

void QueryPrinter::endGroups(std::size_t from, bool atEnd)
{
    // Innermost first: each closing group prints its summary lines, then
    // its SKIP. Lines to skip wait for the next row, so a page break can
    // swallow them. At the end of the report only groups that printed
    // summary lines skip (SQL*Plus ends a plain BREAK ... SKIP report with
    // the single blank line before the feedback; pinned from the guide's
    // BREAK examples).
    for (std::size_t k = m_breaks.size(); k-- > from;) {
        ActiveBreak& b = m_breaks[k];
        if (m_reportBreak && k == *m_reportBreak)
            continue;
        const bool printed = b.compute && !b.computed.empty();
        if (printed) {
            emitPendingSkip();
            emitComputeLines(b);
        }
        if (atEnd) {
            if (printed && !b.spec->skipPage)
                m_pendingSkip += b.spec->skip;
        } else if (b.spec->skipPage) {
            m_forcePage = true;
        } else {
            m_pendingSkip += b.spec->skip;
        }
        for (ActiveCompute& ac : b.computed)
            ac.acc = Accumulator{};
    }
    if (atEnd)
        emitPendingSkip();
}

std::string QueryPrinter::computedText(const Col& c, const Accumulator& a, ComputeFn fn) const
{
    const bool number = c.info.kind == ColumnKind::Number;
    std::string value;
    switch (fn) {
    case ComputeFn::Avg:
        if (a.count == 0 || !number)
            return {};
        value = numberText(a.mean);
        break;
    case ComputeFn::Count:
        value = std::to_string(a.count);
        break;
    case ComputeFn::Number:
        value = std::to_string(a.rows);
        break;
    case ComputeFn::Sum:
        if (a.count == 0 || !number)
            return {};
        value = numberText(a.sum);
        break;
    case ComputeFn::Minimum:
    case ComputeFn::Maximum: {
        const bool isMin = fn == ComputeFn::Minimum;
        const std::optional<long double>& d = isMin ? a.minNum : a.maxNum;
        if (number && d) {
            value = numberText(*d);
            break;
        }
        const std::optional<std::string>& t = isMin ? a.minText : a.maxText;
        return t ? t->substr(0, static_cast<std::size_t>(c.width)) : std::string();
    }
    case ComputeFn::Std:
    case ComputeFn::Variance: {
        if (a.count == 0 || !number)
            return {};
        // The sample variance, as Oracle's VARIANCE and STDDEV; one value
        // gives 0.
        const long double var = a.count > 1 ? a.m2 / static_cast<long double>(a.count - 1) : 0.0L;
        value = numberText(fn == ComputeFn::Std ? std::sqrt(var) : var);
        break;
    }
    }
    if (!number)
        return value.substr(0, static_cast<std::size_t>(c.width));
    std::string scratch;
    const FieldValue v{value.data(), value.size(), false};
    return std::string(cellText(c, v, scratch));
}

void QueryPrinter::emitComputeLines(ActiveBreak& b)
{
    if (!b.compute || b.computed.empty())
        return;
    // The label goes in the break column; for REPORT and ROW in the first
    // column shown, unless that column is itself computed.
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t labelCol = kNone;
    if (b.isColumn) {
        if (!m_cols[b.col].hidden)
            labelCol = b.col;
    } else {
        for (std::size_t i = 0; i < m_cols.size() && labelCol == kNone; ++i)
            if (!m_cols[i].hidden)
                labelCol = i;
    }
    for (const ActiveCompute& a : b.computed)
        if (a.col == labelCol)
            labelCol = kNone;
    std::size_t functions = 0;
    for (bool f : b.compute->functions)
        functions += f ? 1 : 0;
    const int needed = static_cast<int>(functions + 1) * m_lineCount;
    if (m_s.pageSize > 0 && m_pageLines + needed > m_s.pageSize - bottomTitleLines())
        startPage();

    std::vector<std::string> cells(m_cols.size());
    if (labelCol != kNone && b.isColumn)
        cells[labelCol].assign(static_cast<std::size_t>(m_cols[labelCol].width), '*');
    for (const ActiveCompute& ac : b.computed)
        cells[ac.col].assign(static_cast<std::size_t>(m_cols[ac.col].width), m_s.underline);
    emitRecordLine(cells);
    for (std::size_t f = 0; f < kComputeFnCount; ++f) {
        if (!b.compute->functions[f])
            continue;
        for (std::string& c : cells)
            c.clear();
        if (labelCol != kNone) {
            // Labels are left-aligned, even in a number column.
            const auto width = static_cast<std::size_t>(m_cols[labelCol].width);
            std::string label = b.compute->labels[f].substr(0, width);
            label.resize(width, ' ');
            cells[labelCol] = label;
        }
        for (const ActiveCompute& ac : b.computed)
            cells[ac.col] = computedText(m_cols[ac.col], ac.acc, static_cast<ComputeFn>(f));
        emitRecordLine(cells);
    }
}

void QueryPrinter::emitPendingSkip()
{
    for (; m_pendingSkip > 0; --m_pendingSkip) {
        m_line.clear();
        emitLine(m_line);
    }
}

void QueryPrinter::emitRecordLine(const std::vector<std::string>& cells)
{
    for (int g = 0; g < m_lineCount; ++g) {
        m_line.clear();
        bool first = true;
        for (std::size_t i = 0; i < m_cols.size(); ++i) {
            const Col& c = m_cols[i];
            if (!c.hidden && c.line == g)
                appendCell(c, cells[i], first);
        }
        emitLine(m_line);
    }
}

} // namespace pellix::sqlplus
