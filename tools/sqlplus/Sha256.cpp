/*
 * Wraps nettle's SHA-256, HMAC-SHA256 and PBKDF2 so each takes string views and returns a 32-byte
 * Digest, and adds hex output and a comparison whose running time depends only on the longer
 * input's length.
 */
#include "tools/sqlplus/Sha256.h"

#include <nettle/hmac.h>
#include <nettle/pbkdf2.h>
#include <nettle/sha2.h>

#include <algorithm>

namespace pellix::sqlplus {

namespace {

// Views the characters as the unsigned bytes nettle takes, without copying them.
const std::uint8_t* bytes(std::string_view s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }

} // namespace

Digest sha256(std::string_view data)
{
    sha256_ctx ctx;
    sha256_init(&ctx);
    sha256_update(&ctx, data.size(), bytes(data));
    Digest d{};
    sha256_digest(&ctx, d.size(), d.data());
    return d;
}

Digest hmacSha256(std::string_view key, std::string_view data)
{
    hmac_sha256_ctx ctx;
    hmac_sha256_set_key(&ctx, key.size(), bytes(key));
    hmac_sha256_update(&ctx, data.size(), bytes(data));
    Digest d{};
    hmac_sha256_digest(&ctx, d.size(), d.data());
    return d;
}

Digest pbkdf2Sha256(std::string_view password, std::string_view salt, unsigned iterations)
{
    // Standard PBKDF2 (RFC 8018): hashes stored by the earlier hand-written
    // code are the same bytes and stay readable.
    Digest d{};
    // An iteration count of 0 is raised to 1, so the result is always a real PBKDF2 derivation.
    pbkdf2_hmac_sha256(password.size(), bytes(password), std::max(iterations, 1u), salt.size(), bytes(salt), d.size(),
                       d.data());
    return d;
}

std::string toHex(const std::uint8_t* data, std::size_t size)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        // High nibble first: the byte 0xA5 gives "a5".
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    return out;
}

bool constantTimeEqual(std::string_view a, std::string_view b)
{
    // A length mismatch starts diff at 1, so a prefix padded with zero bytes still compares
    // unequal, while the loop still runs to the longer length.
    unsigned diff = a.size() == b.size() ? 0u : 1u;
    const std::size_t n = std::max(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        diff |= static_cast<unsigned>(x ^ y);
    }
    return diff == 0;
}

} // namespace pellix::sqlplus
