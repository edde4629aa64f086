/*
 * Decodes one UTF-8 character under strict rules, and checks a whole text by stepping from
 * character to character. IsUtf8 always advances, because DecodeUtf8 gives length 1 for a
 * malformed byte.
 */
#include "Utf8.h"

#include <cassert>

namespace metrivo {

Utf8Char DecodeUtf8(std::string_view text, std::size_t i) {
    assert(i < text.size());
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    const unsigned lead = byte(0);
    if (lead < 0x80)
        return {lead, 1};
    // Lead bytes 0xC0, 0xC1 and 0xF5 to 0xFF, and a stray continuation byte 0x80 to 0xBF, give n 0
    // and so count as malformed.
    const std::size_t n = lead >= 0xC2 && lead <= 0xDF   ? 2
                          : lead >= 0xE0 && lead <= 0xEF ? 3
                          : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                         : 0;
    if (n == 0 || i + n > text.size())
        return {};
    // 0x7F >> n keeps the lead byte's payload bits: 5 bits for n 2, 4 for n 3, 3 for n 4.
    char32_t cp = lead & (0x7Fu >> n);
    for (std::size_t k = 1; k < n; ++k) {
        if (byte(k) >> 6 != 2)
            return {};
        cp = cp << 6 | (byte(k) & 0x3Fu);
    }
    // These are the smallest code points for each length; a smaller one is an overlong form, as E0
    // 80 80 decoding to 0 would be.
    constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return {};
    return {cp, n};
}

bool IsUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Char c = DecodeUtf8(text, i);
        if (c.CodePoint == kMalformedUtf8)
            return false;
        i += c.Length;
    }
    return true;
}

} // namespace metrivo
