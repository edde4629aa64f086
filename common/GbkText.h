#pragma once
// Byte counts as the GBK code page has them, for the limits that were set in bytes
// (50-byte names, 128-byte captions). Text is UTF-8 inside the programs.

#include <cstddef>
#include <string>
#include <string_view>

namespace metrivo {

// Bytes of one code point in GBK/GB18030: ASCII 1, the rest of the BMP 2, beyond it 4.
// GBK has no character beyond the BMP; GB18030 writes one in 4 bytes, and counting those
// keeps every text within a byte limit inside it in either encoding.
std::size_t GbkCharBytes(char32_t codePoint);

// GBK byte count of a UTF-8 text. Malformed bytes count as one two-byte character each.
std::size_t GbkByteCount(std::string_view utf8);

// The longest prefix of a UTF-8 text that takes at most maxBytes in GBK; never cuts a
// character in half.
std::string CutToGbkBytes(std::string_view utf8, std::size_t maxBytes);

} // namespace metrivo
