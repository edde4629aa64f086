#pragma once
// What a Chinese input method types in full-width mode, folded to the ASCII the number
// rules read. Qt-free; texts are UTF-8.

#include <string>
#include <string_view>

namespace metrivo {

// The ASCII form of a full-width digit (０-９), point (．), minus (－), plus (＋), comma (，),
// Ｅ, ｅ or the ideographic space (U+3000, a blank); any other character unchanged.
char32_t FoldFullWidth(char32_t ch);

// The text with every character FoldFullWidth folds replaced by its ASCII form; all
// other bytes, malformed UTF-8 included, are kept as they are.
std::string FoldFullWidth(std::string_view utf8);

// A typed name as the name searches and lookups read it: full-width letters and digits
// (ｋｍ, ＭＰａ, ｍ２) and the ideographic space in their ASCII forms, every other
// character unchanged (the full-width brackets of "加仑（美制）" stay).
std::string FoldFullWidthName(std::string_view utf8);

// The platform's text-to-number conversion of a typed text held as a double: full-width
// forms folded, then StrToDouble (rounded once to the nearest double). Throws
// EConvertError "'<typed>' is not a valid floating point value" naming the text as typed,
// and EOverflow for a number beyond the double range.
double TypedTextToDouble(std::string_view typed);

} // namespace metrivo
