#include "GbkText.h"

#include "Utf8.h"

namespace metrivo {

namespace {

// Decodes the code point at s[i] and advances i; a malformed sequence, with the continuation
// bytes that follow its lead (at most three), yields one U+FFFD.
char32_t NextCodePoint(std::string_view s, std::size_t &i) {
    const Utf8Char c = DecodeUtf8(s, i);
    i += c.Length;
    if (c.CodePoint != kMalformedUtf8)
        return c.CodePoint;
    for (int k = 0; k < 3 && i < s.size() && (static_cast<unsigned char>(s[i]) >> 6) == 2; ++k)
        ++i;
    return 0xFFFD;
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
