#pragma once
// Walking UTF-8 text by code point; a malformed byte counts as one code point U+FFFD.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace cm::host {

// Reads the code point at `pos` and moves `pos` past it.
inline char32_t nextCodePoint(std::string_view s, size_t& pos) {
    const auto b0 = static_cast<unsigned char>(s[pos]);
    size_t len = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || pos + len > s.size()) {
        ++pos;
        return U'\uFFFD';
    }
    char32_t cp = len == 1 ? b0 : b0 & (0x7F >> len);
    for (size_t i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(s[pos + i]);
        if ((b >> 6) != 0x2) {
            ++pos;
            return U'\uFFFD';
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    pos += len;
    return cp;
}

}  // namespace cm::host
