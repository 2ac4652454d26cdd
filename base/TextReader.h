// Reading text files the way the C run-time's text mode does on the
// platform the catalogue format comes from: CR LF reads as LF, and lines are
// taken in pieces no longer than a fixed buffer (fgets semantics).
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace pellix {

class TextReader {
public:
    TextReader() = default;
    explicit TextReader(const std::string& path) { open(path); }
    ~TextReader();
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;

    // Opens a regular file for reading; directories and other special files
    // count as "cannot be opened" so a reader never blocks on a FIFO.
    bool open(const std::string& path);
    bool isOpen() const { return m_file != nullptr; }
    void close();

    // fgets with text-mode line ends: reads at most size-1 characters into
    // buf, stopping after an LF, and NUL-terminates. Returns the number of
    // characters stored (0 at end of file). Embedded NUL bytes are kept, so
    // callers that care use the returned length.
    std::size_t readPiece(char* buf, std::size_t size);

    // The bytes as they are (no line-end translation), for callers that
    // translate whole blocks themselves; 0 at end of file.
    std::size_t readBytes(char* buf, std::size_t size);
    // The size of the file, for reserving room; 0 when unknown.
    std::size_t sizeHint() const;

private:
    int nextChar();
    std::FILE* m_file = nullptr;
};

} // namespace pellix
