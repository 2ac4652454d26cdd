// What the command interpreter writes on its standard error: any bytes give
// either nothing or a message that is a line of them (plus its second line),
// never more than was written.
#include "FuzzSupport.h"

#include "run/InterpreterMessages.h"

#include <string_view>

using namespace pellix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::optional<std::string> message = ProgramStartFailure(bytes);
    if (!message)
        return 0;
    FUZZ_CHECK(message->size() <= size);
    FUZZ_CHECK(message->starts_with('\''));
    // Line ends are LF alone.
    FUZZ_CHECK(message->find("\r\n") == std::string::npos && !message->ends_with('\r'));
    // Its first line stands in the input as it is.
    const std::string first = message->substr(0, message->find('\n'));
    FUZZ_CHECK(bytes.find(first) != std::string_view::npos);
    return 0;
}
