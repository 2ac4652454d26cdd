#include "run/VisibleText.h"

#include <cstdio>

namespace pellix
{

namespace
{

// Length of the valid UTF-8 sequence at `i`, or 0.
std::size_t utf8Length(std::string_view s, std::size_t i)
{
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    std::size_t len = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c <= 0xDF ? 2 : 0;
    if (c >= 0xF5)
        len = 0;
    if (len == 0 || i + len > s.size())
        return 0;
    for (std::size_t k = 1; k < len; ++k)
        if ((b(i + k) & 0xC0) != 0x80)
            return 0;
    // Overlong forms, surrogates and values past U+10FFFF are not valid.
    if ((c == 0xE0 && b(i + 1) < 0xA0) || (c == 0xED && b(i + 1) >= 0xA0) || (c == 0xF0 && b(i + 1) < 0x90) ||
        (c == 0xF4 && b(i + 1) >= 0x90))
        return 0;
    return len;
}

} // namespace

std::string VisibleControls(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    char buf[16];
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 && c != '\t' && c != '\n') {
            out.push_back('^');
            out.push_back(char(c + 0x40));
            ++i;
        } else if (c == 0x7F) {
            out.append("^?");
            ++i;
        } else if (c < 0x80) {
            out.push_back(char(c));
            ++i;
        } else if (const std::size_t len = utf8Length(s, i)) {
            const unsigned char next = static_cast<unsigned char>(s[i + 1]);
            if (c == 0xC2 && next < 0xA0) {
                std::snprintf(buf, sizeof buf, "<U+%04X>", unsigned(next));
                out.append(buf);
            } else {
                out.append(s.substr(i, len));
            }
            i += len;
        } else {
            if (c < 0xA0) {
                std::snprintf(buf, sizeof buf, "<%02X>", unsigned(c));
                out.append(buf);
            } else {
                out.push_back(char(c));
            }
            ++i;
        }
    }
    return out;
}

} // namespace pellix
