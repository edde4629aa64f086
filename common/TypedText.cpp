#include "TypedText.h"

#include "Exceptions.h"
#include "NumberText.h"
#include "Utf8.h"

namespace metrivo {

char32_t FoldFullWidth(char32_t ch) {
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

std::string FoldFullWidth(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const Utf8Char c = DecodeUtf8(utf8, i);
        if (c.CodePoint != kMalformedUtf8) {
            if (const char32_t folded = FoldFullWidth(c.CodePoint); folded != c.CodePoint) {
                out += static_cast<char>(folded);
                i += c.Length;
                continue;
            }
        }
        out += utf8[i++];
    }
    return out;
}

std::string FoldFullWidthName(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const Utf8Char c = DecodeUtf8(utf8, i);
        const char32_t cp = c.CodePoint;
        const bool ascii = (cp >= U'０' && cp <= U'９') || (cp >= U'Ａ' && cp <= U'Ｚ') ||
                           (cp >= U'ａ' && cp <= U'ｚ');
        if (cp != kMalformedUtf8 && (ascii || cp == U'\u3000')) {
            out += ascii ? static_cast<char>(cp - (U'０' - U'0')) : ' ';
            i += c.Length;
            continue;
        }
        out += utf8[i++];
    }
    return out;
}

double TypedTextToDouble(std::string_view typed) {
    try {
        return StrToDouble(FoldFullWidth(typed));
    } catch (const EConvertError &) {
        throw EConvertError(InvalidFloatMessage(typed));
    }
}

} // namespace metrivo
