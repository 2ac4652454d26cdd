#include "run/OutputFilter.h"

#include "base/TextReader.h"
#include "run/TaskRun.h"

#include <cstring>

namespace pellix {

namespace {

constexpr std::string_view kConnected = "Connected.";
constexpr std::string_view kConnectedFr = "Connect\xE9.";         // Windows-1252
constexpr std::string_view kConnectedFrUtf8 = "Connect\xC3\xA9."; // what Linux clients write
constexpr std::string_view kUnreachable = "ERROR: ORA-12500:";

// Reads pieces from memory the way TextReader reads them from a file.
class MemoryPieces {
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
    template <typename Sink>
    void forEachBlock(Sink&& sink)
    {
        sink(m_bytes.substr(m_pos));
        m_pos = m_bytes.size();
    }

private:
    std::string_view m_bytes;
    std::size_t m_pos = 0;
};

// The rest of a file in large blocks, after its leading pieces.
class FilePieces {
public:
    explicit FilePieces(TextReader& in) : m_in(in) {}
    std::size_t readPiece(char* buf, std::size_t size) { return m_in.readPiece(buf, size); }
    template <typename Sink>
    void forEachBlock(Sink&& sink)
    {
        std::string block(std::size_t(1) << 20, '\0');
        while (std::size_t n = m_in.readBytes(block.data(), block.size()))
            sink(std::string_view(block.data(), n));
    }

private:
    TextReader& m_in;
};

// Gives every line the CR LF end that reading it as a text stream and
// writing each LF as CR LF gives: an LF without a CR before it gains one,
// everything else (a lone CR too) is copied as it is.
class LineEndWriter {
public:
    explicit LineEndWriter(std::string& out) : m_out(out) {}
    void append(std::string_view block)
    {
        std::size_t run = 0;
        std::size_t pos = 0;
        while (const void* lf = std::memchr(block.data() + pos, '\n', block.size() - pos)) {
            const std::size_t at = std::size_t(static_cast<const char*>(lf) - block.data());
            const bool cr = at > 0 ? block[at - 1] == '\r' : m_lastWasCr;
            if (!cr) {
                m_out.append(block.substr(run, at - run)).append("\r\n");
                run = at + 1;
            }
            pos = at + 1;
        }
        m_out.append(block.substr(run));
        if (!block.empty())
            m_lastWasCr = block.back() == '\r';
    }

private:
    std::string& m_out;
    bool m_lastWasCr = false;
};

// Only the leading pieces are looked at one by one (the connection messages
// and the unreachable-database error can only come first); once a piece has
// been kept, the rest is copied in blocks with the same line ends.
template <typename Source>
std::string filterPieces(Source& in, std::size_t sizeHint)
{
    std::string result;
    result.reserve(sizeHint + sizeHint / 8 + 64);
    char buf[kOutputPieceLength + 1];
    for (;;) {
        const std::size_t n = in.readPiece(buf, sizeof buf);
        if (n == 0)
            return result;
        std::string_view piece(buf, n);
        if (piece.starts_with(kConnected) || piece.starts_with(kConnectedFr) || piece.starts_with(kConnectedFrUtf8))
            continue;
        if (piece.starts_with(kUnreachable))
            return kUnreachableText;
        if (piece.back() == '\n') {
            piece.remove_suffix(1);
            result.append(piece).append("\r\n");
        } else {
            result.append(piece);
        }
        break;
    }
    // A piece never ends between the CR and the LF of a CR LF, so the rest
    // starts afresh.
    LineEndWriter writer(result);
    in.forEachBlock([&](std::string_view block) { writer.append(block); });
    return result;
}

} // namespace

std::string FilterOutputFile(const std::string& path)
{
    TextReader reader;
    if (!reader.open(path))
        return kUnreachableText;
    FilePieces in(reader);
    return filterPieces(in, reader.sizeHint());
}

std::string FilterOutputText(std::string_view bytes)
{
    MemoryPieces in(bytes);
    return filterPieces(in, bytes.size());
}

} // namespace pellix
