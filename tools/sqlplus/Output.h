// Where the stand-in writes: a file descriptor (buffered) or a string (tests,
// fuzzing). TERMOUT OFF mutes it.
#pragma once

#include <string>
#include <string_view>

namespace pellix::sqlplus {

class Output {
public:
    explicit Output(int fd) : m_fd(fd) { m_buf.reserve(kChunk); }
    explicit Output(std::string* target) : m_target(target) {}
    ~Output() { flush(); }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    void write(std::string_view text)
    {
        if (m_muted)
            return;
        if (m_target) {
            m_target->append(text);
            return;
        }
        m_buf.append(text);
        if (m_buf.size() >= kChunk)
            flush();
    }
    void line(std::string_view text)
    {
        write(text);
        write("\n");
    }
    void flush();
    void setMuted(bool muted) { m_muted = muted; }

private:
    static constexpr std::size_t kChunk = 1 << 16;
    int m_fd = -1;
    std::string* m_target = nullptr;
    std::string m_buf;
    bool m_muted = false;
};

} // namespace pellix::sqlplus
