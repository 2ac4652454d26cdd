/*
 * Reads a run's output file within a byte cap. ReadRunOutput filters a file no larger than the cap
 * whole with FilterOutputFile; a larger one goes to cutResult, which reads only its head, keeps
 * whole lines, filters them as text and adds the cut line. Running out of memory retries with a
 * quarter of the part. OutputCap picks the cap from its argument, the environment or the default.
 */
#include "run/RunOutput.h"

#include "run/OutputFilter.h"
#include "run/TaskRun.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace pellix {

namespace {

// The smallest part still worth showing when memory runs short.
constexpr std::uint64_t kSmallestPart = 64 * 1024;

// Reads the first `want` bytes of the regular file `path`; false when it
// cannot be opened or is not a regular file.
bool readHead(const std::string& path, std::uint64_t want, std::string& bytes, std::uint64_t& total)
{
    // O_NONBLOCK keeps the open from waiting on a FIFO, which fstat then turns away.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    total = std::uint64_t(st.st_size);
    bytes.resize(std::size_t(want < total ? want : total));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += std::size_t(n);
    }
    // A file that shrank since fstat leaves only the bytes actually read.
    bytes.resize(done);
    ::close(fd);
    return true;
}

std::string cutResult(const std::string& path, std::uint64_t cap, std::uint64_t total)
{
    std::string bytes;
    // A file that cannot be read here is left to FilterOutputFile, which gives its own text when
    // the file cannot be opened.
    if (!readHead(path, cap, bytes, total))
        return FilterOutputFile(path);
    // Whole lines only, when the part holds any line end.
    if (const auto lf = bytes.rfind('\n'); lf != std::string::npos)
        bytes.resize(lf + 1);
    const std::uint64_t shown = bytes.size();
    std::string result = FilterOutputText(bytes);
    // Frees the head's memory before the result grows.
    std::string().swap(bytes);
    // The unreachable message stands alone, with no cut line.
    if (result == kUnreachableText)
        return result;
    if (!result.empty() && result.back() != '\n')
        result.append("\r\n");
    result.append(OutputCutLine(shown, total)).append("\r\n");
    return result;
}

} // namespace

std::uint64_t OutputCap(std::uint64_t configured)
{
    if (configured)
        return configured;
    const char* text = std::getenv(kOutputCapVariable);
    if (!text || !*text)
        return kDefaultOutputCap;
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text, &end, 10);
    std::uint64_t scale = 1;
    switch (*end) {
    case 'k':
    case 'K':
        scale = 1024;
        ++end;
        break;
    case 'm':
    case 'M':
        scale = 1024 * 1024;
        ++end;
        break;
    case 'g':
    case 'G':
        scale = 1024 * 1024 * 1024;
        ++end;
        break;
    default:
        break;
    }
    // Rejected, giving the default: a leading '-' (strtoull would wrap it), zero, anything after
    // one suffix letter, and more than 1 TiB. "512M" gives 536870912; "2T" and "K" give the
    // default.
    if (errno != 0 || *end != '\0' || value == 0 || text[0] == '-' || value > (1ull << 40) / scale)
        return kDefaultOutputCap;
    return value * scale;
}

std::string OutputCutLine(std::uint64_t shown, std::uint64_t total)
{
    char line[160];
    std::snprintf(line, sizeof line, "The output was cut: only its first %llu bytes of %llu are shown",
                  static_cast<unsigned long long>(shown), static_cast<unsigned long long>(total));
    return line;
}

std::string ReadRunOutput(const std::string& path, std::uint64_t cap)
{
    struct stat st {};
    const bool regular = ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    const std::uint64_t total = regular ? std::uint64_t(st.st_size) : 0;
    // Out of memory, a quarter of the part is tried, down to a small one;
    // then only the message is left.
    for (std::uint64_t part = cap; part >= kSmallestPart || part == cap; part /= 4) {
        try {
            if (!regular || total <= part)
                return FilterOutputFile(path);
            return cutResult(path, part, total);
        } catch (const std::bad_alloc&) {
            if (part < 4)
                break;
        }
    }
    return kOutputTooLargeText;
}

} // namespace pellix
