#include "GbkText.h"

namespace metrivo {

namespace {

// Decodes the code point at s[i] and advances i; malformed input yields U+FFFD.
char32_t NextCodePoint(std::string_view s, std::size_t &i) {
    const auto b0 = static_cast<unsigned char>(s[i++]);
    if (b0 < 0x80)
        return b0;
    int extra = b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC0 ? 1 : -1;
    if (extra < 0)
        return 0xFFFD;
    char32_t cp = b0 & (0x3F >> extra);
    for (; extra > 0; --extra) {
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80)
            return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

} // namespace

std::size_t GbkCharBytes(char32_t codePoint) {
    return codePoint < 0x80 ? 1 : codePoint <= 0xFFFF ? 2 : 4;
}

std::size_t GbkByteCount(std::string_view utf8) {
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < utf8.size();)
        bytes += GbkCharBytes(NextCodePoint(utf8, i));
    return bytes;
}

std::string CutToGbkBytes(std::string_view utf8, std::size_t maxBytes) {
    std::size_t bytes = 0, i = 0;
    while (i < utf8.size()) {
        std::size_t next = i;
        bytes += GbkCharBytes(NextCodePoint(utf8, next));
        if (bytes > maxBytes)
            break;
        i = next;
    }
    return std::string(utf8.substr(0, i));
}

} // namespace metrivo
