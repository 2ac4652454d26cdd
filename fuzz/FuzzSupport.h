// Helpers shared by the fuzz targets: the input as a file that the readers
// open by path (an anonymous memory file, so no disk is touched), and a
// check that stops the run with a message when a property fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace fuzzsupport {

class MemoryFile {
public:
    MemoryFile()
    {
        m_fd = ::memfd_create("pellix-fuzz", MFD_CLOEXEC);
        if (m_fd < 0) {
            std::perror("memfd_create");
            std::abort();
        }
        m_path = "/proc/self/fd/" + std::to_string(m_fd);
    }
    ~MemoryFile() { ::close(m_fd); }

    // Replaces the file's content with `size` bytes at `data`.
    const std::string& set(const uint8_t* data, std::size_t size)
    {
        if (::ftruncate(m_fd, 0) != 0)
            std::abort();
        std::size_t done = 0;
        while (done < size) {
            ssize_t n = ::pwrite(m_fd, data + done, size - done, off_t(done));
            if (n <= 0)
                std::abort();
            done += std::size_t(n);
        }
        return m_path;
    }
    const std::string& path() const { return m_path; }

private:
    int m_fd = -1;
    std::string m_path;
};

// The file a target reuses for every input.
inline MemoryFile& inputFile()
{
    static MemoryFile f;
    return f;
}

[[noreturn]] inline void fail(const char* what, const char* file, int line)
{
    std::fprintf(stderr, "property failed: %s (%s:%d)\n", what, file, line);
    std::abort();
}

} // namespace fuzzsupport

#define FUZZ_CHECK(cond)                                                                                               \
    do {                                                                                                               \
        if (!(cond))                                                                                                   \
            ::fuzzsupport::fail(#cond, __FILE__, __LINE__);                                                            \
    } while (0)
