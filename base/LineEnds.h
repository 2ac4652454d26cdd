// Line ends as files from Windows and the catalogue's platform bring them
// (CR LF, sometimes a lone CR) made into the one LF the panes and the
// terminal show. The one place of the rule; it works on any character
// buffer, so the window uses it on QString data without copying.
#pragma once

#include <cstddef>
#include <string>

namespace pellix {

enum class LoneCr {
    Newline, // a CR not followed by LF ends a line too
    Keep,    // only CR LF pairs change
};

// Rewrites `data[0, n)` in place: every CR LF becomes LF, and a lone CR as
// `loneCr` says. Returns the new length (never more than `n`).
template <typename Char>
std::size_t NormalizeLineEnds(Char* data, std::size_t n, LoneCr loneCr = LoneCr::Newline)
{
    const Char cr = Char(u'\r');
    const Char lf = Char(u'\n');
    std::size_t out = 0;
    for (std::size_t in = 0; in < n; ++in) {
        Char c = data[in];
        if (c == cr) {
            if (in + 1 < n && data[in + 1] == lf)
                continue; // the LF that follows ends the line
            if (loneCr == LoneCr::Newline)
                c = lf;
        }
        data[out++] = c;
    }
    return out;
}

inline void NormalizeLineEnds(std::string& s, LoneCr loneCr = LoneCr::Newline)
{
    s.resize(NormalizeLineEnds(s.data(), s.size(), loneCr));
}

} // namespace pellix
