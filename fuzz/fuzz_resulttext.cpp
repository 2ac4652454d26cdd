// The result pane's text over any bytes a run may leave: the line index
// agrees with decoding the whole text, positions and bytes map both ways,
// and a search in slices of any size finds what one search of the whole
// shown text finds.
#include "FuzzSupport.h"

#include "base/TextDecode.h"
#include "ui/logic/ResultText.h"

#include <string>
#include <string_view>

using namespace pellix;

namespace {

// UTF-16 units of valid UTF-8.
long unitsOf(std::string_view utf8)
{
    long units = 0;
    for (unsigned char c : utf8)
        units += (c & 0xC0) != 0x80 ? (c >= 0xF0 ? 2 : 1) : 0;
    return units;
}

std::string shownWhole(std::string_view bytes)
{
    std::string s = DecodeForDisplay(bytes);
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')
            continue;
        out += s[i] == '\r' ? '\n' : s[i];
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    // The first byte sets the needle's length and the slice size.
    const std::size_t needleLength = 1 + data[0] % 8;
    const std::size_t budget = 1 + data[0] / 8;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    ResultText text;
    text.assign(std::string(bytes));
    const std::string shown = shownWhole(bytes);
    FUZZ_CHECK(text.displayText(0, text.length()) == shown);
    FUZZ_CHECK(text.length() == unitsOf(shown));
    for (long line = 0; line < text.lineCount(); ++line) {
        const long start = text.lineStart(line);
        FUZZ_CHECK(text.lineOf(start) == line);
        FUZZ_CHECK(text.posOfByte(text.byteOf(start)) == start);
        FUZZ_CHECK(text.lineLength(line) == unitsOf(text.lineDisplay(line)));
    }

    // A needle from the text itself, matched with case: the fallback is a
    // plain search of the shown text.
    const std::string needle(bytes.substr(bytes.size() / 2, needleLength));
    const std::string shownNeedle = DecodeForDisplay(needle);
    auto fallback = [&](std::string_view part) -> std::optional<TextRange> {
        const std::size_t at = part.find(shownNeedle);
        if (at == std::string_view::npos)
            return std::nullopt;
        const long start = unitsOf(part.substr(0, at));
        return TextRange{start, start + unitsOf(shownNeedle)};
    };
    ResultSearch whole(text, shownNeedle, 0, text.length(), true, fallback);
    const std::optional<TextRange> expected = whole.run();
    ResultSearch sliced(text, shownNeedle, 0, text.length(), true, fallback);
    while (!sliced.step(budget)) {
    }
    FUZZ_CHECK(sliced.result() == expected);
    if (expected) {
        FUZZ_CHECK(expected->start >= 0 && expected->end <= text.length());
        FUZZ_CHECK(text.displayText(expected->start, expected->end) == shownNeedle);
    }
    return 0;
}
