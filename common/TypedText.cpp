/*
 * Turns full-width digits, signs, point, comma, E and the ideographic space into their ASCII forms
 * before a number or a name is read. FoldEach walks the UTF-8 text and writes one byte for each
 * folded code point. TypedTextToDouble folds the text and then converts it with StrToDouble.
 */
#include "TypedText.h"

#include "Exceptions.h"
#include "NumberText.h"
#include "Utf8.h"

namespace metrivo {

char32_t FoldFullWidth(char32_t ch) {
    // The full-width digits run in the same order as the ASCII ones, so the offset from U'０' gives
    // the digit.
    if (ch >= U'０' && ch <= U'９')
        return U'0' + (ch - U'０');
    switch (ch) {
    case U'．':
        return U'.';
    case U'－':
        return U'-';
    case U'＋':
        return U'+';
    case U'，':
        return U',';
    case U'Ｅ':
        return U'E';
    case U'ｅ':
        return U'e';
    case U'\u3000':
        return U' ';
    default:
        return ch;
    }
}

namespace {

// Each code point `fold` changes becomes the one ASCII byte it gives; every other byte,
// malformed UTF-8 included, stays as it is.
template <class Fold> std::string FoldEach(std::string_view utf8, Fold fold) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const Utf8Char c = DecodeUtf8(utf8, i);
        if (c.CodePoint != kMalformedUtf8) {
            // Both folds change code points only into ASCII, so the single char written here holds
            // the whole result.
            if (const char32_t folded = fold(c.CodePoint); folded != c.CodePoint) {
                out += static_cast<char>(folded);
                i += c.Length;
                continue;
            }
        }
        // A valid character that is not folded is copied one byte at a time. Its continuation
        // bytes decode as malformed on the next passes and are copied too.
        out += utf8[i++];
    }
    return out;
}

char32_t FoldFullWidthNameChar(char32_t ch) {
    if ((ch >= U'０' && ch <= U'９') || (ch >= U'Ａ' && ch <= U'Ｚ') ||
        (ch >= U'ａ' && ch <= U'ｚ'))
        return ch - (U'０' - U'0');
    return ch == U'\u3000' ? U' ' : ch;
}

} // namespace

std::string FoldFullWidth(std::string_view utf8) {
    return FoldEach(utf8, [](char32_t ch) { return FoldFullWidth(ch); });
}

std::string FoldFullWidthName(std::string_view utf8) {
    return FoldEach(utf8, FoldFullWidthNameChar);
}

double TypedTextToDouble(std::string_view typed) {
    try {
        return StrToDouble(FoldFullWidth(typed));
    } catch (const EConvertError &) {
        throw EConvertError(InvalidFloatMessage(typed));
    }
}

} // namespace metrivo
