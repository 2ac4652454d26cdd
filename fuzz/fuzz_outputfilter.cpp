// The output a client writes into __PELX.txt: any bytes filter without
// loss, the file reader and the in-memory reader agree byte for byte, and
// nothing but the leading connection lines is dropped.
#include "FuzzSupport.h"

#include "run/OutputFilter.h"
#include "run/TaskRun.h"

#include <string_view>

using namespace pellix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string& path = fuzzsupport::inputFile().set(data, size);
    const std::string fromFile = FilterOutputFile(path);
    const std::string fromMemory = FilterOutputText(bytes);
    FUZZ_CHECK(fromFile == fromMemory);
    if (fromMemory == kUnreachableText)
        return 0;
    // Every LF gains at most one CR; nothing else is added.
    FUZZ_CHECK(fromMemory.size() <= 2 * size);
    // The output never starts with a connection line it should have dropped.
    FUZZ_CHECK(!std::string_view(fromMemory).starts_with("Connected."));
    // Without leading connection lines the text is the input with CR LF line ends.
    if (!bytes.starts_with("Connect") && !bytes.starts_with("ERROR: ORA-12500:")) {
        std::string expected;
        for (std::size_t i = 0; i < size; ++i) {
            const char c = bytes[i];
            if (c == '\r' && i + 1 < size && bytes[i + 1] == '\n')
                continue;
            if (c == '\n')
                expected += '\r';
            expected += c;
        }
        FUZZ_CHECK(fromMemory == expected);
    }
    return 0;
}
