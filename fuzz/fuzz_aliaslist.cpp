// The alias lists of a fleet run (an --alias value, an alias file): any bytes
// give a list of names, none empty, none with blanks at its ends, a comma
// (option) or a line break and "#" (file), and each found in the input.
#include "FuzzSupport.h"

#include "run/FleetRun.h"

#include <string_view>

using namespace pellix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto sound = [&](const std::string& a) {
        FUZZ_CHECK(!a.empty() && a.front() != ' ' && a.back() != ' ' && a.back() != '\r');
        FUZZ_CHECK(a.find('\n') == std::string::npos);
        FUZZ_CHECK(text.find(a) != std::string_view::npos);
    };
    for (const std::string& a : SplitAliasList(text)) {
        sound(a);
        FUZZ_CHECK(a.find(',') == std::string::npos);
    }
    for (const std::string& a : ParseAliasLines(text)) {
        sound(a);
        FUZZ_CHECK(a.find('#') == std::string::npos);
    }
    return 0;
}
