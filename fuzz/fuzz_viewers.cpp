// Description files and task SQL files, and the display decoding of what
// they hold: any bytes read into the viewers' text with CR LF line ends, the
// SQL viewer never exceeds its limit, and the text for display is always
// valid UTF-8.
#include "FuzzSupport.h"

#include "base/TextDecode.h"
#include "catalogue/TaskCatalogue.h"
#include "catalogue/TaskViewers.h"

#include <cstring>
#include <string_view>

using namespace pellix;

namespace {

bool validUtf8(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + std::size_t(len) > s.size())
            return false;
        for (int k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(s[i + std::size_t(k)]) & 0xC0) != 0x80)
                return false;
        i += std::size_t(len);
    }
    return true;
}

bool lineEndsAreCrLf(std::string_view s)
{
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i] == '\n' && (i == 0 || s[i - 1] != '\r'))
            return false;
    return true;
}

template <std::size_t N>
void setField(char (&field)[N], std::string_view value)
{
    std::memset(field, 0, N);
    std::memcpy(field, value.data(), value.size() < N - 1 ? value.size() : N - 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string& path = fuzzsupport::inputFile().set(data, size);

    TaskRecord task{};
    setField(task.description, "*FILE " + path);
    setField(task.sqlFile7, path);
    setField(task.sqlFile8, path);

    const ViewerContent description = ReadTaskDescription(task);
    FUZZ_CHECK(description.show);
    FUZZ_CHECK(description.text.size() <= 2 * size);
    FUZZ_CHECK(validUtf8(DecodeForDisplay(description.text)));

    for (int version : {0, 1}) {
        const ViewerContent sql = ReadTaskSql(task, version);
        FUZZ_CHECK(sql.show);
        FUZZ_CHECK(sql.text.size() <= kMaxSqlViewerText);
        if (sql.message.empty())
            FUZZ_CHECK(lineEndsAreCrLf(sql.text));
        else
            FUZZ_CHECK(sql.text.size() == kMaxSqlViewerText);
    }

    // The same bytes as a description kept in the catalogue itself (not as
    // a file name: the fuzzer must not read whatever file it can name).
    if (!bytes.starts_with(kFileMarker)) {
        setField(task.description, bytes);
        const ViewerContent inline_ = ReadTaskDescription(task);
        FUZZ_CHECK(inline_.show && inline_.message.empty());
    }
    FUZZ_CHECK(validUtf8(DecodeForDisplay(bytes)));
    return 0;
}
