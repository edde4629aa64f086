// The shared UTF-8 decoder: what it takes as a character and what it refuses.

#include "Utf8.h"

#include <gtest/gtest.h>

using namespace metrivo;

// Every malformed input, whether cut short, overlong, a surrogate, above U+10FFFF or with a bad
// continuation byte, decodes as kMalformedUtf8 with length 1, so a caller steps past one byte
// only.
TEST(Utf8, DecodesWellFormedAndRefusesTheRest) {
    const struct {
        const char *name;
        std::string_view text;
        char32_t codePoint;
        std::size_t length;
    } cases[] = {
        {"ASCII", "a", U'a', 1},
        {"two bytes", "\xC2\xA9", 0xA9, 2},
        {"a Chinese character", "米", U'米', 3},
        {"beyond the BMP", "\xF0\xA0\x80\x80", 0x20000, 4},
        {"stray continuation byte", "\x80", kMalformedUtf8, 1},
        {"cut short", "\xE7\xB1", kMalformedUtf8, 1},
        {"overlong slash", "\xC0\xAF", kMalformedUtf8, 1},
        {"overlong three bytes", "\xE0\x80\xAF", kMalformedUtf8, 1},
        {"surrogate", "\xED\xA0\x80", kMalformedUtf8, 1},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", kMalformedUtf8, 1},
        {"bad continuation", "\xE7\x41\x41", kMalformedUtf8, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Utf8Char decoded = DecodeUtf8(c.text, 0);
        EXPECT_EQ(decoded.CodePoint, c.codePoint);
        EXPECT_EQ(decoded.Length, c.length);
        // Each text holds one character or one fault, so IsUtf8 over the whole text must agree
        // with the first decode.
        EXPECT_EQ(IsUtf8(c.text), c.codePoint != kMalformedUtf8);
    }
}
