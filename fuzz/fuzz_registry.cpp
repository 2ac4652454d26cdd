// The registry file (a Windows registry export, edited or converted by
// hand): any bytes load, and a value is only ever returned when it fits the
// caller's buffer with its NUL, as the Windows call promises.
#include "FuzzSupport.h"

#include "catalogue/Registry.h"

using namespace pellix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string& path = fuzzsupport::inputFile().set(data, size);
    RegistryFile reg;
    const bool loaded = reg.load(path);
    (void)loaded;
    const std::size_t sizes[] = {0, 1, 2, 16, 200, 4096};
    for (const char* name : {"ORACLE_HOME", "ORACLE_SID", "oracle_home", ""}) {
        for (std::size_t bufferSize : sizes) {
            const auto v = reg.queryValue(name, bufferSize);
            if (v) {
                FUZZ_CHECK(reg.hasKey());
                FUZZ_CHECK(v->size() + 1 <= bufferSize);
            }
        }
    }
    return 0;
}
