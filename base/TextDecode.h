// Bytes from files and the catalogue are shown as UTF-8 where they form
// valid UTF-8 and as Windows-1252 elsewhere, so files written on Windows and
// files written on Linux both read as their authors meant.
#pragma once

#include <string>
#include <string_view>

namespace pellix {

// Returns `bytes` as UTF-8: every valid UTF-8 sequence is kept as it is and
// every other byte is taken as a Windows-1252 character. The five bytes that
// Windows-1252 leaves undefined map to the C1 controls of the same value, as
// Windows itself does.
std::string DecodeForDisplay(std::string_view bytes);

// How many bytes of `bytes` from `i` (i < size) form the one character shown
// there by DecodeForDisplay: the length of a valid UTF-8 sequence, else 1.
std::size_t DisplayCharBytes(std::string_view bytes, std::size_t i);

// Length of the well-formed UTF-8 sequence that starts at `i` (1 to 4), or
// 0 when the bytes there are not one.
std::size_t ValidUtf8Length(std::string_view bytes, std::size_t i);

} // namespace pellix
