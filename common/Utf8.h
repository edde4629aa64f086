#pragma once
// The one UTF-8 decoder of the programs, Qt-free: strict (no overlong forms, no surrogates,
// nothing beyond U+10FFFF), so that every reader agrees on what a character is.

#include <cstddef>
#include <string_view>

namespace metrivo {

// What DecodeUtf8 gives for a byte that starts no well-formed character.
inline constexpr char32_t kMalformedUtf8 = 0xFFFFFFFF;

struct Utf8Char {
    char32_t CodePoint = kMalformedUtf8;
    std::size_t Length = 1; // bytes taken; 1 for a malformed byte
};

// The character at text[i] (i < text.size()): its code point and length, or kMalformedUtf8
// with length 1 for a byte that starts no well-formed character (cut short included).
Utf8Char DecodeUtf8(std::string_view text, std::size_t i);

// Whether the whole text is well-formed UTF-8. Linear in its length.
bool IsUtf8(std::string_view text);

} // namespace metrivo
