#include "TypedText.h"

#include "Exceptions.h"
#include "NumberText.h"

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
        // Every character folded is a three-byte sequence (U+3000, U+FF0B to U+FF45).
        const auto b0 = static_cast<unsigned char>(utf8[i]);
        if ((b0 == 0xE3 || b0 == 0xEF) && i + 2 < utf8.size()) {
            const auto b1 = static_cast<unsigned char>(utf8[i + 1]);
            const auto b2 = static_cast<unsigned char>(utf8[i + 2]);
            if ((b1 & 0xC0) == 0x80 && (b2 & 0xC0) == 0x80) {
                const char32_t ch = ((b0 & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (b2 & 0x3F);
                if (const char32_t folded = FoldFullWidth(ch); folded != ch) {
                    out += static_cast<char>(folded);
                    i += 3;
                    continue;
                }
            }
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
