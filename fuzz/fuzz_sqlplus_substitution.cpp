// The stand-in's word-level readers: substitution variables (&name, &&name,
// &1, the '.' that ends a name), START arguments with their quotes, the
// words of a command and the kind of a line. Any text, any define
// character: no crash, and text without the define character comes back
// unchanged.
#include "FuzzSupport.h"

#include "tools/sqlplus/Script.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace pellix::sqlplus;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    const char defineChar = in.PickValueInArray({'&', '^', '#', '$', '%'});
    Defines defines;
    const int count = in.ConsumeIntegralInRange(0, 4);
    for (int i = 0; i < count; ++i) {
        std::string name = in.ConsumeRandomLengthString(12);
        std::string value = in.ConsumeRandomLengthString(40);
        defines.set(name, value);
        FUZZ_CHECK(defines.get(name) == value);
        FUZZ_CHECK(defines.get(toUpper(name)) == value);
    }
    const std::string line = in.ConsumeRemainingBytesAsString();

    int prompts = 0;
    bool changed = false;
    const std::string out = substitute(
        line, defineChar, defines,
        [&](const std::string& name) {
            ++prompts;
            FUZZ_CHECK(!name.empty());
            return "<" + name + ">";
        },
        &changed);
    if (line.find(defineChar) == std::string::npos) {
        FUZZ_CHECK(out == line);
        FUZZ_CHECK(!changed && prompts == 0);
    }
    // A value never asks again once && has defined it, so asking is bounded by the line.
    FUZZ_CHECK(std::size_t(prompts) <= line.size());

    for (const std::string& a : splitStartArguments(line))
        (void)unquoteArgument(a);
    (void)unquoteArgument(line);
    (void)commandWords(line);
    (void)classifyLine(line);
    const std::string first = firstWord(line);
    FUZZ_CHECK(first == toUpper(first));
    // Keywords are ASCII: a word of ASCII letters is an abbreviation of itself.
    bool ascii = !first.empty();
    for (char c : first)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii)
        FUZZ_CHECK(matchesAbbrev(first, first, 1));
    (void)trimBlanks(line);
    return 0;
}
