#include "run/OutputFilter.h"

#include "base/TextReader.h"
#include "run/TaskRun.h"

namespace pellix
{

namespace
{

constexpr std::string_view kConnected = "Connected.";
constexpr std::string_view kConnectedFr = "Connect\xE9.";         // Windows-1252
constexpr std::string_view kConnectedFrUtf8 = "Connect\xC3\xA9."; // what Linux clients write
constexpr std::string_view kUnreachable = "ERROR: ORA-12500:";

// Reads pieces from memory the way TextReader reads them from a file.
class MemoryPieces
{
public:
    explicit MemoryPieces(std::string_view bytes) : m_bytes(bytes) {}
    std::size_t readPiece(char* buf, std::size_t size)
    {
        std::size_t n = 0;
        while (n + 1 < size && m_pos < m_bytes.size()) {
            char c = m_bytes[m_pos++];
            if (c == '\r' && m_pos < m_bytes.size() && m_bytes[m_pos] == '\n') {
                c = '\n';
                ++m_pos;
            }
            buf[n++] = c;
            if (c == '\n')
                break;
        }
        buf[n] = '\0';
        return n;
    }

private:
    std::string_view m_bytes;
    std::size_t m_pos = 0;
};

template <typename Source> std::string filterPieces(Source& in)
{
    std::string result;
    char buf[kOutputPieceLength + 1];
    bool leading = true;
    for (;;) {
        const std::size_t n = in.readPiece(buf, sizeof buf);
        if (n == 0)
            break;
        std::string_view piece(buf, n);
        if (leading) {
            if (piece.starts_with(kConnected) || piece.starts_with(kConnectedFr) || piece.starts_with(kConnectedFrUtf8))
                continue;
            if (piece.starts_with(kUnreachable))
                return kUnreachableText;
        }
        leading = false;
        if (piece.back() == '\n') {
            piece.remove_suffix(1);
            result.append(piece).append("\r\n");
        } else {
            result.append(piece);
        }
    }
    return result;
}

} // namespace

std::string FilterOutputFile(const std::string& path)
{
    TextReader in;
    if (!in.open(path))
        return kUnreachableText;
    return filterPieces(in);
}

std::string FilterOutputText(std::string_view bytes)
{
    MemoryPieces in(bytes);
    return filterPieces(in);
}

} // namespace pellix
