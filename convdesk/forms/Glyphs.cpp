#include "Glyphs.h"

#include <QImage>

#include <string>

namespace {

struct GlyphPixels {
    std::string_view name;
    int width;
    int height;
    const unsigned int *pixels;
};

#include "GlyphPixels.inc"

} // namespace

QPixmap GlyphPixmap(std::string_view name) {
    for (const GlyphPixels &glyph : kGlyphPixels)
        if (glyph.name == name)
            // The image only borrows the pixels; the pixmap takes its own copy.
            return QPixmap::fromImage(QImage(reinterpret_cast<const uchar *>(glyph.pixels),
                                             glyph.width, glyph.height, glyph.width * 4,
                                             QImage::Format_ARGB32_Premultiplied));
    return {};
}

QIcon GlyphIcon(std::string_view name) {
    QIcon icon(GlyphPixmap(name));
    // The same drawing at 32x32: a screen of twice the density shows it sharp.
    if (const QPixmap large = GlyphPixmap(std::string(name) + "_2x"); !large.isNull())
        icon.addPixmap(large);
    return icon;
}
