#include "base/TextReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pellix {

TextReader::~TextReader() { close(); }

bool TextReader::open(const std::string& path)
{
    close();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    // Regular files never block; clear O_NONBLOCK so stdio behaves normally.
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    m_file = ::fdopen(fd, "rb");
    if (!m_file) {
        ::close(fd);
        return false;
    }
    return true;
}

void TextReader::close()
{
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
}

int TextReader::nextChar()
{
    int c = getc_unlocked(m_file);
    if (c == '\r') {
        int n = getc_unlocked(m_file);
        if (n == '\n')
            return '\n';
        if (n != EOF)
            ungetc(n, m_file);
    }
    return c;
}

std::size_t TextReader::readPiece(char* buf, std::size_t size)
{
    if (!m_file || size == 0)
        return 0;
    std::size_t n = 0;
    while (n + 1 < size) {
        int c = nextChar();
        if (c == EOF)
            break;
        buf[n++] = char(c);
        if (c == '\n')
            break;
    }
    buf[n] = '\0';
    return n;
}

std::size_t TextReader::readBytes(char* buf, std::size_t size)
{
    if (!m_file)
        return 0;
    return std::fread(buf, 1, size, m_file);
}

std::size_t TextReader::sizeHint() const
{
    struct stat st {};
    if (!m_file || ::fstat(::fileno(m_file), &st) != 0 || st.st_size < 0)
        return 0;
    return std::size_t(st.st_size);
}

} // namespace pellix
