#include "tools/sqlplus/Report.h"

#include "tools/sqlplus/NumberFormat.h"
#include "tools/sqlplus/Script.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace pellix::sqlplus {

namespace {

bool isCount(const std::string& w, long& n)
{
    if (w.empty() || w.size() > 6 || w.find_first_not_of("0123456789") != std::string::npos)
        return false;
    n = std::strtol(w.c_str(), nullptr, 10);
    return true;
}

struct FnName {
    ComputeFn fn;
    const char* full;
    std::size_t minLen;
    const char* label;
};

constexpr FnName kFunctions[kComputeFnCount] = {
    {ComputeFn::Avg, "AVG", 3, "avg"},
    {ComputeFn::Count, "COUNT", 3, "count"},
    {ComputeFn::Minimum, "MINIMUM", 3, "minimum"},
    {ComputeFn::Maximum, "MAXIMUM", 3, "maximum"},
    {ComputeFn::Number, "NUMBER", 3, "number"},
    {ComputeFn::Sum, "SUM", 3, "sum"},
    {ComputeFn::Std, "STD", 3, "std"},
    {ComputeFn::Variance, "VARIANCE", 3, "variance"},
};

std::optional<std::size_t> functionIndex(const std::string& w)
{
    for (std::size_t i = 0; i < kComputeFnCount; ++i)
        if (matchesAbbrev(w, kFunctions[i].full, kFunctions[i].minLen))
            return i;
    return std::nullopt;
}

bool isTitleKeyword(const std::string& w)
{
    static const char* const kWords[][2] = {{"LEFT", "LE"}, {"CENTER", "CE"}, {"RIGHT", "R"},    {"SKIP", "S"},
                                            {"COL", "COL"}, {"TAB", "TAB"},   {"FORMAT", "FOR"}, {"BOLD", "BOLD"},
                                            {"ON", "ON"},   {"OFF", "OFF"}};
    for (const auto& k : kWords)
        if (matchesAbbrev(w, k[0], std::string_view(k[1]).size()))
            return true;
    return false;
}

std::string quoteForListing(const std::string& s) { return "'" + s + "'"; }

// Places `text` on a line of `width` starting at `pos`, growing the line as
// needed; what lies beyond the line size is kept (SQL*Plus does not cut
// titles either).
void place(std::string& line, std::size_t pos, const std::string& text)
{
    if (line.size() < pos + text.size())
        line.resize(pos + text.size(), ' ');
    line.replace(pos, text.size(), text);
}

std::string trimRight(std::string s)
{
    std::size_t e = s.find_last_not_of(' ');
    s.resize(e == std::string::npos ? 0 : e + 1);
    return s;
}

std::string centred(const std::string& text, int lineSize)
{
    std::string line;
    const int pos = std::max(0, (lineSize - static_cast<int>(text.size())) / 2);
    place(line, static_cast<std::size_t>(pos), text);
    return trimRight(line);
}

} // namespace

bool ReportDefinitions::hasBreak(const std::string& element) const
{
    return std::any_of(breaks.begin(), breaks.end(), [&](const BreakSpec& b) { return b.element == element; });
}

const char* computeFunctionName(ComputeFn fn) { return kFunctions[static_cast<std::size_t>(fn)].label; }

std::optional<std::string> parseBreak(const std::vector<std::string>& w, std::vector<BreakSpec>& out)
{
    std::vector<BreakSpec> breaks;
    for (std::size_t i = 0; i < w.size(); ++i) {
        if (!matchesAbbrev(w[i], "ON", 2) || i + 1 >= w.size())
            return "SP2-0155: Invalid BREAK command";
        BreakSpec b;
        b.written = w[++i];
        b.element = toUpper(b.written);
        while (i + 1 < w.size() && !matchesAbbrev(w[i + 1], "ON", 2)) {
            const std::string& a = w[++i];
            long n;
            if (matchesAbbrev(a, "SKIP", 3)) {
                if (i + 1 < w.size() && matchesAbbrev(w[i + 1], "PAGE", 4)) {
                    b.skipPage = true;
                    ++i;
                } else if (i + 1 < w.size() && isCount(w[i + 1], n)) {
                    b.skip = static_cast<int>(std::min(n, 999L));
                    ++i;
                } else {
                    b.skip = 1;
                }
            } else if (matchesAbbrev(a, "PAGE", 4)) {
                b.skipPage = true;
            } else if (matchesAbbrev(a, "NODUPLICATES", 5)) {
                b.noDuplicates = true;
            } else if (matchesAbbrev(a, "DUPLICATES", 3)) {
                b.noDuplicates = false;
            } else {
                return "SP2-0158: unknown BREAK option \"" + a + "\"";
            }
        }
        // A second ON for the same element replaces the first.
        breaks.erase(
            std::remove_if(breaks.begin(), breaks.end(), [&](const BreakSpec& o) { return o.element == b.element; }),
            breaks.end());
        breaks.push_back(std::move(b));
    }
    out = std::move(breaks);
    return std::nullopt;
}

std::optional<std::string> parseCompute(const std::vector<std::string>& w, std::vector<ComputeSpec>& computes)
{
    ComputeSpec c;
    std::size_t i = 0;
    bool any = false;
    for (; i < w.size() && !matchesAbbrev(w[i], "OF", 2); ++i) {
        std::optional<std::size_t> f = functionIndex(w[i]);
        if (!f)
            return "SP2-0158: unknown COMPUTE option \"" + w[i] + "\"";
        any = true;
        if (!c.functions[*f]) {
            c.functions[*f] = true;
            c.labels[*f] = kFunctions[*f].label;
        }
        if (i + 1 < w.size() && matchesAbbrev(w[i + 1], "LABEL", 3)) {
            if (i + 2 >= w.size())
                return "SP2-0084: COMPUTE option LABEL requires a value";
            c.labels[*f] = w[i + 2];
            i += 2;
        }
    }
    if (!any || i >= w.size())
        return "SP2-0083: Warning: COMPUTE option OF requires at least one column";
    for (++i; i < w.size() && !matchesAbbrev(w[i], "ON", 2); ++i)
        c.of.push_back(toUpper(w[i]));
    if (c.of.empty())
        return "SP2-0083: Warning: COMPUTE option OF requires at least one column";
    if (i + 1 >= w.size())
        return "SP2-0084: COMPUTE option ON requires a value";
    // Each ON element gets its own computation; several ON elements in one
    // command define the same functions on each.
    for (++i; i < w.size(); ++i) {
        ComputeSpec each = c;
        each.on = toUpper(w[i]);
        auto it = std::find_if(computes.begin(), computes.end(), [&](const ComputeSpec& o) { return o.on == each.on; });
        if (it != computes.end())
            *it = std::move(each);
        else
            computes.push_back(std::move(each));
    }
    return std::nullopt;
}

void parseTitle(const std::string& text, Title& t)
{
    const std::string trimmed = trimBlanks(text);
    const std::vector<std::string> tokens = splitStartArguments(trimmed);
    if (tokens.size() == 1 && matchesAbbrev(tokens[0], "OFF", 3)) {
        t.on = false;
        return;
    }
    if (tokens.size() == 1 && matchesAbbrev(tokens[0], "ON", 2)) {
        t.on = t.defined;
        return;
    }
    Title n;
    n.defined = true;
    n.on = true;
    n.source = trimmed;
    if (tokens.size() == 1 && !isTitleKeyword(tokens[0])) {
        n.oldForm = true;
        n.items.push_back({TitleItem::Kind::Text, unquoteArgument(tokens[0]), 0});
        t = std::move(n);
        return;
    }
    // REPHEADER PAGE / REPFOOTER PAGE put the header on a page of its own
    // on paper; on a screen the header simply comes first (pinned).
    const std::size_t start = tokens.size() > 1 && toUpper(tokens[0]) == "PAGE" ? 1 : 0;
    for (std::size_t i = start; i < tokens.size(); ++i) {
        const std::string& w = tokens[i];
        const bool quoted = w.front() == '\'' || w.front() == '"';
        long k = 0;
        auto number = [&](int dflt) {
            if (i + 1 < tokens.size() && isCount(tokens[i + 1], k)) {
                ++i;
                return static_cast<int>(std::min(k, 999L));
            }
            return dflt;
        };
        if (quoted) {
            n.items.push_back({TitleItem::Kind::Text, unquoteArgument(w), 0});
        } else if (matchesAbbrev(w, "LEFT", 2)) {
            n.items.push_back({TitleItem::Kind::Left, {}, 0});
        } else if (matchesAbbrev(w, "CENTER", 2)) {
            n.items.push_back({TitleItem::Kind::Center, {}, 0});
        } else if (matchesAbbrev(w, "RIGHT", 1)) {
            n.items.push_back({TitleItem::Kind::Right, {}, 0});
        } else if (matchesAbbrev(w, "SKIP", 1)) {
            n.items.push_back({TitleItem::Kind::Skip, {}, number(1)});
        } else if (matchesAbbrev(w, "COL", 3)) {
            n.items.push_back({TitleItem::Kind::Col, {}, number(1)});
        } else if (matchesAbbrev(w, "TAB", 3)) {
            n.items.push_back({TitleItem::Kind::Tab, {}, number(0)});
        } else if (matchesAbbrev(w, "FORMAT", 3)) {
            if (i + 1 < tokens.size())
                n.items.push_back({TitleItem::Kind::Format, unquoteArgument(tokens[++i]), 0});
        } else if (matchesAbbrev(w, "BOLD", 4) || matchesAbbrev(w, "ON", 2)) {
            // BOLD prints the text three times on a printer; a screen shows it once.
        } else if (matchesAbbrev(w, "OFF", 3)) {
            n.on = false;
        } else {
            n.items.push_back({TitleItem::Kind::Variable, w, 0});
        }
    }
    t = std::move(n);
}

std::vector<std::string> listBreaks(const std::vector<BreakSpec>& breaks)
{
    std::vector<std::string> out;
    if (breaks.empty()) {
        out.push_back("SP2-0045: * no break(s) defined");
        return out;
    }
    for (std::size_t i = 0; i < breaks.size(); ++i) {
        const BreakSpec& b = breaks[i];
        std::string l = i == 0 ? "break on " : "      on ";
        l += b.element == "REPORT" ? std::string("report") : b.element == "ROW" ? std::string("row") : b.element;
        if (b.skipPage)
            l += " page";
        else if (b.skip > 0)
            l += " skip " + std::to_string(b.skip);
        l += b.noDuplicates ? " nodup" : " dup";
        out.push_back(l);
    }
    return out;
}

std::vector<std::string> listComputes(const std::vector<ComputeSpec>& computes)
{
    std::vector<std::string> out;
    if (computes.empty()) {
        out.push_back("SP2-0046: * no computes currently defined");
        return out;
    }
    for (const ComputeSpec& c : computes) {
        std::string l = "COMPUTE";
        for (std::size_t f = 0; f < kComputeFnCount; ++f)
            if (c.functions[f])
                l += std::string(" ") + kFunctions[f].label + " LABEL " + quoteForListing(c.labels[f]);
        l += " OF";
        for (const std::string& o : c.of)
            l += " " + o;
        l += " ON " + c.on;
        out.push_back(l);
    }
    return out;
}

std::vector<std::string> listTitle(const char* name, const Title& t)
{
    const std::string state = t.on ? "ON" : "OFF";
    if (!t.defined)
        return {std::string(name) + " OFF and is the first few characters of the next SELECT statement"};
    return {std::string(name) + " " + state + " and is the following " + std::to_string(t.source.size()) +
                " characters:",
            t.source};
}

std::vector<std::string> renderTitle(const Title& t, TitlePlace where, const TitleContext& ctx)
{
    std::vector<std::string> lines;
    const int lineSize = std::max(ctx.lineSize, 1);
    if (t.oldForm) {
        const std::string text = t.items.empty() ? std::string() : t.items.front().text;
        std::vector<std::string> parts;
        std::string cur;
        for (char c : text) {
            if (c == ctx.headSep) {
                parts.push_back(cur);
                cur.clear();
            } else {
                cur += c;
            }
        }
        parts.push_back(cur);
        if (where == TitlePlace::Top) {
            // UFI's layout: date left, "page" and the number in four places
            // right, the text centred below, then a blank line.
            char pageText[32];
            std::snprintf(pageText, sizeof pageText, "page %4ld", ctx.page);
            std::string first = ctx.date;
            const std::string p = pageText;
            place(first, static_cast<std::size_t>(std::max(lineSize - static_cast<int>(p.size()), 0)), p);
            lines.push_back(trimRight(first));
            for (const std::string& s : parts)
                lines.push_back(centred(s, lineSize));
            lines.emplace_back();
        } else {
            lines.emplace_back();
            for (const std::string& s : parts)
                lines.push_back(centred(s, lineSize));
        }
        return lines;
    }

    // Each line gathers a left, a centred and a right group; COL and TAB
    // move within the left group.
    enum Group { L, C, R };
    std::string groups[3];
    Group g = L;
    NumberModel model;
    std::optional<int> textWidth;
    bool pendingLine = false;
    auto flush = [&]() {
        std::string line = groups[L];
        if (!groups[C].empty())
            place(line, static_cast<std::size_t>(std::max(0, (lineSize - static_cast<int>(groups[C].size())) / 2)),
                  groups[C]);
        if (!groups[R].empty())
            place(line, static_cast<std::size_t>(std::max(0, lineSize - static_cast<int>(groups[R].size()))),
                  groups[R]);
        lines.push_back(trimRight(line));
        for (auto& s : groups)
            s.clear();
        g = L;
        pendingLine = false;
    };
    auto formatValue = [&](const std::string& v, bool isNumber) {
        if (isNumber) {
            long double d;
            if (model.ok && parseNumber(v, d))
                return applyNumberModel(d, model);
            // Without FORMAT a number takes NUMWIDTH, right-aligned, as a
            // column would.
            std::string s = formatNumberDefault(v, ctx.numWidth);
            if (static_cast<int>(s.size()) < ctx.numWidth)
                s.insert(0, static_cast<std::size_t>(ctx.numWidth) - s.size(), ' ');
            return s;
        }
        if (textWidth) {
            std::string s = v.substr(0, static_cast<std::size_t>(*textWidth));
            s.resize(static_cast<std::size_t>(*textWidth), ' ');
            return s;
        }
        return v;
    };
    for (const TitleItem& it : t.items) {
        switch (it.kind) {
        case TitleItem::Kind::Text:
            groups[g] += formatValue(it.text, false);
            pendingLine = true;
            break;
        case TitleItem::Kind::Variable: {
            const std::string u = toUpper(it.text);
            if (u == "SQL.PNO") {
                groups[g] += formatValue(std::to_string(ctx.page), true);
            } else if (u == "SQL.LNO") {
                groups[g] += formatValue(std::to_string(lines.size() + 1), true);
            } else {
                std::optional<std::string> v = ctx.variable ? ctx.variable(it.text) : std::nullopt;
                long double d;
                const bool numeric = v && model.ok && parseNumber(*v, d);
                groups[g] += v ? formatValue(*v, numeric) : it.text;
            }
            pendingLine = true;
            break;
        }
        case TitleItem::Kind::Left:
            g = L;
            break;
        case TitleItem::Kind::Center:
            g = C;
            break;
        case TitleItem::Kind::Right:
            g = R;
            break;
        case TitleItem::Kind::Col:
            g = L;
            if (static_cast<int>(groups[L].size()) < it.n - 1)
                groups[L].resize(static_cast<std::size_t>(it.n - 1), ' ');
            break;
        case TitleItem::Kind::Tab:
            if (it.n > 0)
                groups[g].append(static_cast<std::size_t>(it.n), ' ');
            break;
        case TitleItem::Kind::Skip:
            if (it.n == 0)
                break; // back to the start of the same line: nothing to do on a screen
            flush();
            for (int k = 1; k < it.n; ++k)
                lines.emplace_back();
            break;
        case TitleItem::Kind::Format: {
            const std::string& m = it.text;
            if ((m[0] == 'A' || m[0] == 'a') && m.size() > 1 &&
                m.find_first_not_of("0123456789", 1) == std::string::npos) {
                textWidth = std::clamp(std::atoi(m.c_str() + 1), 1, 32767);
            } else {
                model = parseNumberModel(m);
                textWidth.reset();
            }
            break;
        }
        }
    }
    if (pendingLine || lines.empty())
        flush();
    return lines;
}

} // namespace pellix::sqlplus
