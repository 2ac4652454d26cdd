/*
 * Makes invisible bytes visible and keeps tab, line feed and printable text. C0 controls use caret
 * notation and DEL shows as ^?. UTF-8 C1 controls show as <U+XXXX>. Undecodable bytes below 0xA0
 * show as hex, and other undecodable bytes are kept raw.
 */
#include "run/VisibleText.h"

#include "base/TextDecode.h"

#include <cstdio>

namespace pellix {

std::string VisibleControls(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    char buf[16];
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 && c != '\t' && c != '\n') {
            out.push_back('^');
            // Adding 0x40 maps each control onto caret notation: 0x01 gives ^A and ESC (0x1B)
            // gives ^[.
            out.push_back(char(c + 0x40));
            ++i;
        } else if (c == 0x7F) {
            out.append("^?");
            ++i;
        } else if (c < 0x80) {
            out.push_back(char(c));
            ++i;
        } else if (const std::size_t len = ValidUtf8Length(s, i)) {
            const unsigned char next = static_cast<unsigned char>(s[i + 1]);
            // C2 80 to C2 9F encode U+0080 to U+009F; for example, C2 85 prints as <U+0085>.
            if (c == 0xC2 && next < 0xA0) {
                std::snprintf(buf, sizeof buf, "<U+%04X>", unsigned(next));
                out.append(buf);
            } else {
                out.append(s.substr(i, len));
            }
            i += len;
        } else {
            // A stray byte such as 0x9B prints as <9B>.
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
