#include "ui/logic/ResultText.h"

#include "catalogue/TextDecode.h"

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

bool ResultSearch::searchBytes(std::size_t b0, std::size_t b1)
{
    const char* hay = m_text.bytes().data() + b0;
    std::size_t n = b1 - b0;
    if (!m_matchCase) {
        m_scratch.resize(n);
        lowerAscii(hay, n, m_scratch.data());
        hay = m_scratch.data();
    }
    const void* at = memmem(hay, n, m_needle.data(), m_needle.size());
    if (!at)
        return false;
    const std::size_t off = b0 + std::size_t(static_cast<const char*>(at) - hay);
    m_result = TextRange{m_text.posOfByte(off), m_text.posOfByte(off + m_needle.size())};
    return true;
}

bool ResultSearch::step(std::size_t budget)
{
    if (m_done)
        return true;
    // Each slice ends at a line start (or at `to`), so that a string without
    // a line end never straddles two slices. A string holding one is
    // searched in a single slice.
    long end = m_to;
    if (m_bytewise || m_needle.find_first_of("\r\n") == std::string::npos) {
        const std::size_t target = m_text.byteOf(m_pos) + std::max<std::size_t>(budget, 1);
        if (target < m_text.byteOf(m_to)) {
            const long line = m_text.lineOf(m_text.posOfByte(target));
            if (line + 1 < m_text.lineCount())
                end = std::min(m_to, m_text.lineStart(line + 1));
        }
    }
    const std::size_t b0 = m_text.byteOf(m_pos);
    const std::size_t b1 = m_text.byteOf(end);
    bool bytewise = m_bytewise;
    if (bytewise && m_foldTraps) {
        const std::string_view slice = std::string_view(m_text.bytes()).substr(b0, b1 - b0);
        if (slice.find("\xE2\x84\xAA") != std::string_view::npos || slice.find("\xC5\xBF") != std::string_view::npos)
            bytewise = false;
    }
    if (bytewise) {
        if (searchBytes(b0, b1))
            m_done = true;
    } else if (m_fallback) {
        if (std::optional<TextRange> r = m_fallback(m_text.displayText(m_pos, end))) {
            m_result = TextRange{m_pos + r->start, m_pos + r->end};
            m_done = true;
        }
    }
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
