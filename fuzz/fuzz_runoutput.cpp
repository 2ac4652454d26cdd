// A run's output on its way to the user: read within a cap (first byte of
// the input picks the cap), and shown on a terminal. A capped result is the
// filtered output of whole lines up to the cap plus the line that says it
// was cut (an unreachable database stays that message alone); the terminal
// form never holds a control character.
#include "FuzzSupport.h"

#include "base/TextDecode.h"
#include "run/OutputFilter.h"
#include "run/RunOutput.h"
#include "run/TaskRun.h"
#include "run/VisibleText.h"

#include <string_view>

using namespace pellix;

namespace {

void checkVisible(std::string_view bytes)
{
    const std::string shown = VisibleControls(bytes);
    bool plain = true;
    for (std::size_t i = 0; i < shown.size();) {
        const unsigned char c = static_cast<unsigned char>(shown[i]);
        FUZZ_CHECK(c >= 0x20 || c == '\t' || c == '\n');
        FUZZ_CHECK(c != 0x7F);
        const std::size_t len = ValidUtf8Length(shown, i);
        if (len >= 2)
            // No C1 control, U+0080 .. U+009F.
            FUZZ_CHECK(!(c == 0xC2 && static_cast<unsigned char>(shown[i + 1]) < 0xA0));
        else
            FUZZ_CHECK(c < 0x80 || c >= 0xA0);
        i += len ? len : 1;
    }
    for (char ch : bytes) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if ((c < 0x20 && c != '\t' && c != '\n') || (c >= 0x7F && c < 0xA0))
            plain = false;
    }
    // Text without controls is shown as it is.
    if (plain)
        FUZZ_CHECK(shown == bytes);
}

void checkCap(const uint8_t* data, std::size_t size)
{
    const std::uint64_t cap = 1 + data[0] % 64;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string& path = fuzzsupport::inputFile().set(data + 1, size - 1);
    const std::string result = ReadRunOutput(path, cap);
    if (bytes.size() <= cap) {
        FUZZ_CHECK(result == FilterOutputText(bytes));
        return;
    }
    // Whole lines up to the cap when there is a line end in it, else the cap itself.
    std::string_view part = bytes.substr(0, cap);
    if (const auto lf = part.rfind('\n'); lf != std::string_view::npos)
        part = part.substr(0, lf + 1);
    std::string expected = FilterOutputText(part);
    if (expected == kUnreachableText) {
        FUZZ_CHECK(result == expected);
        return;
    }
    if (!expected.empty() && expected.back() != '\n')
        expected += "\r\n";
    expected += OutputCutLine(part.size(), bytes.size()) + "\r\n";
    FUZZ_CHECK(result == expected);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    checkVisible(std::string_view(reinterpret_cast<const char*>(data), size));
    if (size > 0)
        checkCap(data, size);
    return 0;
}
