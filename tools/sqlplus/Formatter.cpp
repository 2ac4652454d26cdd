#include "tools/sqlplus/Formatter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <unistd.h>

namespace pellix::sqlplus {

void Output::flush()
{
    std::size_t done = 0;
    while (done < m_buf.size()) {
        ssize_t n = ::write(m_fd, m_buf.data() + done, m_buf.size() - done);
        if (n <= 0)
            break; // a closed pipe: nothing more can be written
        done += static_cast<std::size_t>(n);
    }
    m_buf.clear();
}

std::string defaultHeading(const std::string& name)
{
    std::string h = name;
    for (char& c : h)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return h;
}

namespace {

constexpr std::size_t kMaxHeldRows = 1000;

std::vector<std::string> splitHeading(const std::string& text, char sep)
{
    std::vector<std::string> lines;
    std::string cur;
    for (char c : text) {
        if (c == sep) {
            lines.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    lines.push_back(cur);
    return lines;
}

int longestLine(std::string_view t)
{
    int best = 0, cur = 0;
    for (char c : t) {
        if (c == '\n') {
            best = std::max(best, cur);
            cur = 0;
        } else {
            ++cur;
        }
    }
    return std::max(best, cur);
}

// Cuts a cell into the lines it occupies in a column of `width`.
void wrapCell(std::string_view t, int width, WrapMode mode, std::vector<std::string_view>& out)
{
    out.clear();
    const std::size_t w = static_cast<std::size_t>(std::max(width, 1));
    std::size_t start = 0;
    while (true) {
        std::size_t nl = t.find('\n', start);
        std::string_view piece = t.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        if (mode == WrapMode::Truncated) {
            out.push_back(piece.substr(0, w));
            return;
        }
        if (piece.empty())
            out.push_back(piece);
        while (!piece.empty()) {
            if (piece.size() <= w) {
                out.push_back(piece);
                break;
            }
            std::size_t cut = w;
            if (mode == WrapMode::WordWrapped) {
                std::size_t blank = piece.substr(0, w + 1).find_last_of(' ');
                if (blank != std::string_view::npos && blank > 0)
                    cut = blank;
            }
            out.push_back(piece.substr(0, cut));
            piece.remove_prefix(cut);
            if (mode == WrapMode::WordWrapped)
                while (!piece.empty() && piece.front() == ' ')
                    piece.remove_prefix(1);
        }
        if (nl == std::string_view::npos)
            return;
        start = nl + 1;
    }
}

} // namespace

QueryPrinter::QueryPrinter(const Settings& settings, const ColumnFormats& formats, Output& out)
    : m_s(settings), m_formats(formats), m_out(out)
{
}

void QueryPrinter::columns(const std::vector<ColumnInfo>& columns)
{
    m_cols.clear();
    const int lineSize = std::max(m_s.lineSize, 1);
    NumberModel globalModel;
    if (!m_s.numFormat.empty())
        globalModel = parseNumberModel(m_s.numFormat);
    for (const ColumnInfo& info : columns) {
        Col c;
        c.info = info;
        auto it = m_formats.find(defaultHeading(info.name));
        c.fmt = it == m_formats.end() ? nullptr : &it->second;
        c.hidden = c.fmt && c.fmt->noPrint;
        std::string head = c.fmt && c.fmt->heading ? *c.fmt->heading : defaultHeading(info.name);
        c.headingLines = splitHeading(head, m_s.headSep);
        int headWidth = 0;
        for (const auto& h : c.headingLines)
            headWidth = std::max(headWidth, static_cast<int>(h.size()));
        if (info.kind == ColumnKind::Number) {
            c.right = true;
            if (c.fmt && !c.fmt->numberModel.empty())
                c.model = parseNumberModel(c.fmt->numberModel);
            if (!c.model.ok && globalModel.ok)
                c.model = globalModel;
            c.width = c.model.ok ? c.model.width() : std::max(m_s.numWidth, 1);
            c.width = std::max(c.width, headWidth); // a number's heading is never cut
        } else if (c.fmt && c.fmt->textWidth) {
            c.width = *c.fmt->textWidth;
        } else if (info.declaredWidth > 0) {
            c.width = info.declaredWidth;
        } else if (info.kind == ColumnKind::Date) {
            c.width = 9;
        } else {
            c.undeclared = true;
            m_holding = true;
        }
        c.width = std::clamp(c.width, 1, lineSize);
        m_cols.push_back(std::move(c));
    }
    setUpBreaks();
    if (!m_holding)
        layout();
}

void QueryPrinter::layout()
{
    const int lineSize = std::max(m_s.lineSize, 1);
    int cur = 0, line = 0;
    bool first = true;
    for (Col& c : m_cols) {
        if (c.hidden)
            continue;
        if (!c.right)
            for (auto& h : c.headingLines)
                if (static_cast<int>(h.size()) > c.width)
                    h.resize(static_cast<std::size_t>(c.width));
        int sep = first ? 0 : static_cast<int>(m_s.colSep.size());
        if (!first && cur + sep + c.width > lineSize) {
            ++line;
            cur = 0;
            sep = 0;
        }
        c.line = line;
        c.offset = cur + sep;
        cur = c.offset + c.width;
        first = false;
    }
    m_lineCount = line + 1;
    m_recordWidth = std::max(m_recordWidth, cur);
    for (const Col& c : m_cols)
        if (!c.hidden)
            m_recordWidth = std::max(m_recordWidth, c.offset + c.width);
}

void QueryPrinter::flushHeld()
{
    if (!m_holding)
        return;
    m_holding = false;
    for (std::size_t i = 0; i < m_cols.size(); ++i) {
        Col& c = m_cols[i];
        if (!c.undeclared)
            continue;
        int w = 0;
        for (const auto& r : m_held)
            if (i < r.size() && r[i])
                w = std::max(w, longestLine(*r[i]));
        if (w == 0) // nothing but NULLs: as wide as the heading
            for (const auto& h : c.headingLines)
                w = std::max(w, static_cast<int>(h.size()));
        c.width = std::clamp(w, 1, std::max(m_s.lineSize, 1));
    }
    layout();
    std::vector<FieldValue> vals;
    for (const auto& r : m_held) {
        vals.assign(r.size(), FieldValue{});
        for (std::size_t i = 0; i < r.size(); ++i)
            if (r[i])
                vals[i] = FieldValue{r[i]->data(), r[i]->size(), false};
        emitRow(vals.data(), vals.size());
    }
    m_held.clear();
    m_held.shrink_to_fit();
}

void QueryPrinter::row(const FieldValue* values, std::size_t count)
{
    m_anyRow = true;
    for (std::size_t i = 0; i < count && i < m_cols.size(); ++i)
        if (m_cols[i].fmt && !m_cols[i].fmt->newValue.empty()) {
            std::string v = values[i].isNull ? std::string() : std::string(values[i].text());
            bool found = false;
            for (auto& nv : m_newValues)
                if (nv.first == m_cols[i].fmt->newValue) {
                    nv.second = v;
                    found = true;
                }
            if (!found)
                m_newValues.emplace_back(m_cols[i].fmt->newValue, v);
        }
    if (m_holding) {
        std::vector<std::optional<std::string>> r(count);
        for (std::size_t i = 0; i < count; ++i)
            if (!values[i].isNull)
                r[i] = std::string(values[i].text());
        m_held.push_back(std::move(r));
        const std::size_t page = m_s.pageSize > 0 ? static_cast<std::size_t>(m_s.pageSize) : 100;
        if (m_held.size() >= std::min(page, kMaxHeldRows))
            flushHeld();
        return;
    }
    emitRow(values, count);
}

std::string_view QueryPrinter::cellText(const Col& c, const FieldValue& v, std::string& scratch) const
{
    if (v.isNull)
        return c.fmt && c.fmt->nullText ? *c.fmt->nullText : m_s.nullText;
    if (c.info.kind == ColumnKind::Number) {
        if (c.model.ok) {
            long double d;
            if (parseNumber(v.text(), d))
                return scratch = applyNumberModel(d, c.model);
            return v.text();
        }
        const std::string_view t = v.text();
        if (static_cast<int>(t.size()) <= c.width && t.find_first_not_of("-0123456789") == std::string_view::npos)
            return t; // an integer that fits: as it is
        return scratch = formatNumberDefault(t, c.width);
    }
    return v.text();
}

void QueryPrinter::emitLine(std::string& line)
{
    if (m_s.trimOut) {
        std::size_t e = line.find_last_not_of(' ');
        line.resize(e == std::string::npos ? 0 : e + 1);
    }
    line += '\n';
    m_out.write(line);
    ++m_pageLines;
}

void QueryPrinter::startPage()
{
    if (m_started && m_s.pageSize > 0)
        padToBottomTitle();
    m_started = true;
    m_pageLines = 0;
    ++m_page;
    if (m_s.pageSize <= 0)
        return;
    for (int i = 0; i < m_s.newPage; ++i) {
        m_line.clear();
        emitLine(m_line);
    }
    if (m_report && m_report->ttitle.on)
        emitTitle(m_report->ttitle, TitlePlace::Top);
    if (m_report && m_report->repheader.on && m_page == 1)
        emitTitle(m_report->repheader, TitlePlace::Header);
    if (!m_s.heading)
        return;
    for (int g = 0; g < m_lineCount; ++g) {
        std::size_t lines = 0;
        for (const Col& c : m_cols)
            if (!c.hidden && c.line == g)
                lines = std::max(lines, c.headingLines.size());
        for (std::size_t h = 0; h <= lines; ++h) { // the last pass is the underline
            m_line.clear();
            bool first = true;
            for (const Col& c : m_cols) {
                if (c.hidden || c.line != g)
                    continue;
                if (!first)
                    m_line += m_s.colSep;
                first = false;
                std::string_view text;
                std::string dashes;
                if (h == lines) {
                    dashes.assign(static_cast<std::size_t>(c.width), m_s.underline);
                    text = dashes;
                } else if (h + c.headingLines.size() >= lines) {
                    // A shorter heading sits on the bottom lines, next to the
                    // last line of the longest one.
                    text = c.headingLines[h + c.headingLines.size() - lines];
                }
                std::size_t pad = static_cast<std::size_t>(c.width) > text.size() ? c.width - text.size() : 0;
                if (c.right)
                    m_line.append(pad, ' ');
                m_line.append(text.substr(0, std::max<std::size_t>(text.size(), 0)));
                if (!c.right)
                    m_line.append(pad, ' ');
            }
            emitLine(m_line);
        }
    }
}

void QueryPrinter::emitRow(const FieldValue* values, std::size_t count)
{
    const std::size_t n = std::min(count, m_cols.size());
    // Breaks: find the outermost break whose value changed, close the
    // groups it ends (summary lines, skipped lines), then count the row.
    std::optional<std::size_t> changed;
    const bool firstRow = !m_haveGroup;
    if (!m_breaks.empty()) {
        if (m_haveGroup)
            for (std::size_t k = 0; k < m_breaks.size() && !changed; ++k) {
                const ActiveBreak& b = m_breaks[k];
                if (b.isRow) {
                    changed = k;
                } else if (b.isColumn && b.col < n) {
                    const FieldValue& v = values[b.col];
                    if (v.isNull != b.prevNull || (!v.isNull && v.text() != b.prev))
                        changed = k;
                }
            }
        if (changed)
            endGroups(*changed, false);
        for (ActiveBreak& b : m_breaks) {
            if (b.isColumn && b.col < n) {
                b.prevNull = values[b.col].isNull;
                b.prev.assign(values[b.col].text());
            }
            for (ActiveCompute& ac : b.computed)
                if (ac.col < n)
                    ac.acc.add(values[ac.col], m_cols[ac.col].info.kind == ColumnKind::Number);
        }
        m_haveGroup = true;
    }
    std::vector<std::string>& texts = m_texts;
    if (texts.size() < n)
        texts.resize(n);
    std::vector<std::vector<std::string_view>>& parts = m_parts;
    if (parts.size() < n)
        parts.resize(n);
    int total = 0;
    bool wrapped = false;
    std::vector<int>& groupHeight = m_groupHeight;
    // A break column shows its value when it changes and at the top of
    // each page; NODUPLICATES blanks it otherwise.
    auto layOut = [&](bool showAll) {
        total = 0;
        wrapped = false;
        groupHeight.assign(static_cast<std::size_t>(m_lineCount), 1);
        for (std::size_t i = 0; i < n; ++i) {
            const Col& c = m_cols[i];
            if (c.hidden)
                continue;
            bool blank = false;
            if (!showAll && !firstRow)
                for (std::size_t k = 0; k < m_breaks.size(); ++k)
                    if (m_breaks[k].isColumn && m_breaks[k].col == i && m_breaks[k].spec->noDuplicates &&
                        (!changed || *changed > k))
                        blank = true;
            const std::string_view text = blank ? std::string_view() : cellText(c, values[i], texts[i]);
            WrapMode mode = c.fmt && c.fmt->wrap ? *c.fmt->wrap : (m_s.wrap ? WrapMode::Wrapped : WrapMode::Truncated);
            if (c.right)
                mode = WrapMode::Truncated; // numbers are already cut to their width
            wrapCell(text, c.width, mode, parts[i]);
            if (parts[i].size() > 1)
                wrapped = true;
            int& gh = groupHeight[static_cast<std::size_t>(c.line)];
            gh = std::max(gh, static_cast<int>(parts[i].size()));
        }
        for (int h : groupHeight)
            total += h;
    };
    layOut(false);
    const bool sep = (m_s.recSepEach || (m_s.recSepWrapped && wrapped));
    const int room = m_s.pageSize - bottomTitleLines();
    if (!m_started || m_forcePage || (m_s.pageSize > 0 && m_pageLines + m_pendingSkip + total > room)) {
        m_pendingSkip = 0;
        m_forcePage = false;
        if (m_started && !m_breaks.empty())
            layOut(true);
        startPage();
    }
    emitPendingSkip();
    for (int g = 0; g < m_lineCount; ++g) {
        for (int k = 0; k < groupHeight[static_cast<std::size_t>(g)]; ++k) {
            m_line.clear();
            bool first = true;
            for (std::size_t i = 0; i < n; ++i) {
                const Col& c = m_cols[i];
                if (c.hidden || c.line != g)
                    continue;
                appendCell(c, static_cast<std::size_t>(k) < parts[i].size() ? parts[i][k] : std::string_view(), first);
            }
            emitLine(m_line);
        }
    }
    if (sep) {
        // RECSEPCHAR fills the width of the record (a blank fills nothing).
        m_line.assign(static_cast<std::size_t>(m_recordWidth), m_s.recSepChar);
        emitLine(m_line);
    }
}

void QueryPrinter::appendCell(const Col& c, std::string_view text, bool& first)
{
    if (!first)
        m_line += m_s.colSep;
    first = false;
    if (static_cast<int>(text.size()) > c.width)
        text = text.substr(0, static_cast<std::size_t>(c.width));
    const std::size_t pad = static_cast<std::size_t>(c.width) - text.size();
    if (c.right)
        m_line.append(pad, ' ');
    m_line.append(text);
    if (!c.right)
        m_line.append(pad, ' ');
}

void QueryPrinter::finish(long long rowCount)
{
    flushHeld();
    if (m_anyRow && m_started) {
        if (m_haveGroup)
            endGroups(0, true);
        if (m_reportBreak)
            emitComputeLines(m_breaks[*m_reportBreak]);
        if (m_report && m_report->repfooter.on && m_s.pageSize > 0)
            emitTitle(m_report->repfooter, TitlePlace::Footer);
        if (m_s.pageSize > 0)
            padToBottomTitle();
    }
    bool blankDone = false;
    if (m_anyRow && m_s.pageSize > 0) {
        m_out.write("\n");
        blankDone = true;
    }
    if (m_s.feedback > 0 && (rowCount == 0 || rowCount >= m_s.feedback)) {
        if (!blankDone)
            m_out.write("\n");
        if (rowCount == 0)
            m_out.write("no rows selected\n");
        else
            m_out.write(std::to_string(rowCount) + (rowCount == 1 ? " row selected.\n" : " rows selected.\n"));
        m_out.write("\n");
    }
}

} // namespace pellix::sqlplus
