#include "HandbookFont.h"

QFont HandbookFont() {
    QFont font;
    font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"),
                      QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")});
    font.setPixelSize(12);
    // As these fonts' own configuration asks (WenQuanYi's turns hinting off): Qt would
    // otherwise run FreeType's auto-hinter, whose first use scans every glyph of a font
    // of some 30,000 and costs the start milliseconds.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}
