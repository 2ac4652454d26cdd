#include "ui/logic/ResultText.h"

#include "base/TextDecode.h"

#include <algorithm>
#include <cstring>

namespace pellix {

namespace {

constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

bool isAscii(const char* p, std::size_t n)
{
    std::uint64_t acc = 0;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        acc |= w;
    }
    for (; i < n; ++i)
        acc |= static_cast<unsigned char>(p[i]);
    return (acc & kHighBits) == 0;
}

// UTF-16 units of the shown form of `bytes`; clears `utf8` on an invalid byte.
std::size_t unitsOf(std::string_view bytes, bool& utf8)
{
    if (isAscii(bytes.data(), bytes.size()))
        return bytes.size();
    std::size_t units = 0;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t n = DisplayCharBytes(bytes, i);
        if (n == 1 && static_cast<unsigned char>(bytes[i]) >= 0x80)
            utf8 = false;
        units += n == 4 ? 2 : 1;
        i += n;
    }
    return units;
}

// Lowers the ASCII letters of 8 bytes at once; other bytes stay.
std::uint64_t lowerAscii8(std::uint64_t w)
{
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    const std::uint64_t low7 = w & ~kHighBits;
    const std::uint64_t geA = low7 + ones * (0x80 - 'A');
    const std::uint64_t gtZ = low7 + ones * (0x80 - 'Z' - 1);
    const std::uint64_t upper = geA & ~gtZ & ~w & kHighBits;
    return w | (upper >> 2);
}

void lowerAscii(const char* in, std::size_t n, char* out)
{
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, in + i, 8);
        w = lowerAscii8(w);
        std::memcpy(out + i, &w, 8);
    }
    for (; i < n; ++i) {
        const char c = in[i];
        out[i] = c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
    }
}

} // namespace

ResultText::ResultText() { assign(std::string()); }

void ResultText::assign(std::string bytes)
{
    auto owned = std::make_shared<const std::string>(std::move(bytes));
    const std::string& s = *owned;
    std::vector<Line> lines;
    lines.reserve(s.size() / 64 + 1);
    std::uint64_t chars = 0;
    long longest = 0;
    bool utf8 = true;
    const char* data = s.data();
    const std::size_t n = s.size();
    std::size_t pos = 0;
    // A line ends at LF (CR LF when the CR precedes it) or at a lone CR.
    auto addLine = [&](std::size_t start, std::size_t end) {
        lines.push_back(Line{start, chars});
        const std::size_t units = unitsOf(std::string_view(data + start, end - start), utf8);
        longest = std::max(longest, long(units));
        chars += units;
    };
    for (;;) {
        const void* lf = std::memchr(data + pos, '\n', n - pos);
        const std::size_t brk = lf ? std::size_t(static_cast<const char*>(lf) - data) : n;
        std::size_t end = brk;
        if (lf && end > pos && data[end - 1] == '\r')
            --end;
        // Lone CRs inside this stretch end lines of their own.
        while (const void* cr = std::memchr(data + pos, '\r', end - pos)) {
            const std::size_t at = std::size_t(static_cast<const char*>(cr) - data);
            addLine(pos, at);
            chars += 1;
            pos = at + 1;
        }
        addLine(pos, end);
        if (!lf)
            break;
        chars += 1;
        pos = brk + 1;
    }
    m_bytes = std::move(owned);
    m_lines = std::move(lines);
    m_length = long(chars);
    m_longest = longest;
    m_utf8 = utf8;
}

std::size_t ResultText::lineEndByte(std::size_t line) const
{
    if (line + 1 >= m_lines.size())
        return m_bytes->size();
    const std::size_t next = m_lines[line + 1].byteStart;
    const std::string& s = *m_bytes;
    if (s[next - 1] == '\n' && next >= 2 + m_lines[line].byteStart && s[next - 2] == '\r')
        return next - 2;
    return next - 1;
}

long ResultText::lineLength(long line) const
{
    const std::size_t l = std::size_t(line);
    const std::uint64_t next = l + 1 < m_lines.size() ? m_lines[l + 1].charStart - 1 : std::uint64_t(m_length);
    return long(next - m_lines[l].charStart);
}

long ResultText::lineOf(long pos) const
{
    auto it = std::upper_bound(m_lines.begin(), m_lines.end(), std::uint64_t(std::max(0L, pos)),
                               [](std::uint64_t p, const Line& l) { return p < l.charStart; });
    return long(it - m_lines.begin()) - 1;
}

std::string_view ResultText::lineBytes(long line) const
{
    const std::size_t start = m_lines[std::size_t(line)].byteStart;
    return std::string_view(*m_bytes).substr(start, lineEndByte(std::size_t(line)) - start);
}

std::string ResultText::lineDisplay(long line) const { return DecodeForDisplay(lineBytes(line)); }

std::size_t ResultText::byteOf(long pos) const
{
    pos = std::clamp(pos, 0L, m_length);
    const long line = lineOf(pos);
    const std::string_view bytes = lineBytes(line);
    const std::size_t start = m_lines[std::size_t(line)].byteStart;
    long col = pos - lineStart(line);
    if (std::size_t(lineLength(line)) == bytes.size())
        return start + std::size_t(col);
    std::size_t i = 0;
    while (col > 0 && i < bytes.size()) {
        const std::size_t n = DisplayCharBytes(bytes, i);
        col -= n == 4 ? 2 : 1;
        i += n;
    }
    return start + i;
}

long ResultText::posOfByte(std::size_t byte) const
{
    auto it = std::upper_bound(m_lines.begin(), m_lines.end(), std::uint64_t(byte),
                               [](std::uint64_t b, const Line& l) { return b < l.byteStart; });
    const std::size_t line = std::size_t(it - m_lines.begin()) - 1;
    const std::size_t start = m_lines[line].byteStart;
    const std::size_t end = lineEndByte(line);
    if (byte > end) // inside the line end
        byte = end;
    bool utf8 = true;
    return long(m_lines[line].charStart + unitsOf(std::string_view(*m_bytes).substr(start, byte - start), utf8));
}

std::string ResultText::displayText(long from, long to) const
{
    from = std::clamp(from, 0L, m_length);
    to = std::clamp(to, from, m_length);
    std::string out;
    const long first = lineOf(from);
    const long last = lineOf(to);
    out.reserve(byteOf(to) - byteOf(from));
    for (long line = first; line <= last; ++line) {
        const std::size_t b0 = line == first ? byteOf(from) : m_lines[std::size_t(line)].byteStart;
        const std::size_t b1 = line == last ? byteOf(to) : lineEndByte(std::size_t(line));
        const std::string_view part = std::string_view(*m_bytes).substr(b0, b1 - b0);
        if (m_utf8)
            out.append(part);
        else
            out += DecodeForDisplay(part);
        if (line != last)
            out += '\n';
    }
    return out;
}

ResultSearch::ResultSearch(const ResultText& text, std::string needle, long from, long to, bool matchCase,
                           Fallback fallback)
    : m_text(text), m_needle(std::move(needle)), m_pos(from), m_to(to), m_matchCase(matchCase),
      m_fallback(std::move(fallback))
{
    // An empty string matches nothing, as the control's search has it.
    if (m_needle.empty() || from < 0 || to > text.length() || from > to) {
        m_done = true;
        return;
    }
    const bool ascii = isAscii(m_needle.data(), m_needle.size());
    const bool lineEnd = m_needle.find_first_of("\r\n") != std::string::npos;
    // An ASCII string matches only ASCII bytes, whatever the decoding; with
    // case in valid UTF-8, equal characters are equal bytes.
    m_bytewise = !lineEnd && (ascii || (matchCase && text.isUtf8()));
    if (m_bytewise && !matchCase) {
        lowerAscii(m_needle.data(), m_needle.size(), m_needle.data());
        // The Kelvin sign folds to k and the long s to s.
        m_foldTraps = m_needle.find_first_of("ks") != std::string::npos;
    } else {
        m_foldTraps = false;
    }
}

bool ResultSearch::searchBytes(std::size_t b0, std::size_t b1, std::size_t limit)
{
    // The window runs on past `b1` by the string's length less one, so a
    // match that starts in this slice and ends in the next is found here.
    const std::size_t stop = std::min(limit, b1 + m_needle.size() - 1);
    const char* hay = m_text.bytes().data() + b0;
    const std::size_t n = stop - b0;
    if (m_foldTraps) {
        // A Kelvin sign is three bytes where a k is one: the shown text is
        // searched with room for that.
        const std::size_t wide = charStartAtOrBefore(std::min(limit, b1 + 3 * m_needle.size()));
        const std::string_view window = std::string_view(m_text.bytes()).substr(b0, wide - b0);
        if (window.find("\xE2\x84\xAA") != std::string_view::npos ||
            window.find("\xC5\xBF") != std::string_view::npos) {
            if (!searchShown(m_text.posOfByte(b0), m_text.posOfByte(wide)))
                return false;
            if (m_result->start < m_text.posOfByte(b1))
                return true;
            m_result.reset(); // the next slice finds it
            return false;
        }
    }
    if (!m_matchCase) {
        m_scratch.resize(n);
        lowerAscii(hay, n, m_scratch.data());
        hay = m_scratch.data();
    }
    const void* at = memmem(hay, n, m_needle.data(), m_needle.size());
    if (!at)
        return false;
    const std::size_t off = b0 + std::size_t(static_cast<const char*>(at) - hay);
    if (off >= b1)
        return false; // the next slice finds it
    m_result = TextRange{m_text.posOfByte(off), m_text.posOfByte(off + m_needle.size())};
    return true;
}

bool ResultSearch::searchShown(long from, long to)
{
    if (!m_fallback)
        return false;
    if (std::optional<TextRange> r = m_fallback(m_text.displayText(from, to))) {
        m_result = TextRange{from + r->start, from + r->end};
        return true;
    }
    return false;
}

// The nearest character start at or before `byte`.
std::size_t ResultSearch::charStartAtOrBefore(std::size_t byte) const
{
    const std::string_view bytes = m_text.bytes();
    for (std::size_t k = 1; k <= 3 && k <= byte; ++k)
        if (DisplayCharBytes(bytes, byte - k) > k)
            return byte - k;
    return byte;
}

bool ResultSearch::step(std::size_t budget)
{
    if (m_done)
        return true;
    const std::size_t b0 = m_text.byteOf(m_pos);
    const std::size_t bTo = m_text.byteOf(m_to);
    budget = std::max<std::size_t>(budget, 1);
    long end = m_to;
    std::size_t b1 = bTo;
    if (bTo - b0 > budget) {
        if (m_bytewise) {
            // Bytes are searched with an overlap, so a slice may end anywhere
            // between two characters.
            const std::size_t cut = charStartAtOrBefore(b0 + budget);
            end = m_text.posOfByte(cut);
            if (end <= m_pos) // the cut fell inside a CR LF
                end = m_pos + 1;
            b1 = m_text.byteOf(end);
        } else if (m_needle.find_first_of("\r\n") == std::string::npos) {
            // The shown text is searched a whole line at a time, so that a
            // string without a line end never straddles two slices.
            const long line = m_text.lineOf(m_text.posOfByte(charStartAtOrBefore(b0 + budget)));
            if (line + 1 < m_text.lineCount() && m_text.lineStart(line + 1) < m_to) {
                end = m_text.lineStart(line + 1);
                b1 = m_text.byteOf(end);
            }
        }
    }
    if (m_bytewise ? searchBytes(b0, b1, bTo) : searchShown(m_pos, end))
        m_done = true;
    m_pos = end;
    if (m_pos >= m_to)
        m_done = true;
    return m_done;
}

std::optional<TextRange> ResultSearch::run()
{
    while (!step(std::size_t(1) << 24)) {
    }
    return m_result;
}

} // namespace pellix
