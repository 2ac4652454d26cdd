// SHA-256 and PBKDF2-HMAC-SHA256 for the stand-in's account passwords, from
// nettle.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace pellix::sqlplus {

using Digest = std::array<std::uint8_t, 32>;

Digest sha256(std::string_view data);
Digest hmacSha256(std::string_view key, std::string_view data);
Digest pbkdf2Sha256(std::string_view password, std::string_view salt, unsigned iterations);

std::string toHex(const std::uint8_t* data, std::size_t size);
// Compares without stopping at the first difference, so timing tells nothing.
bool constantTimeEqual(std::string_view a, std::string_view b);

} // namespace pellix::sqlplus
