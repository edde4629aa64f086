#pragma once
// The main window's 16x16 glyphs (convdesk/forms/glyphs/*.png), compiled in as pixels:
// reading them as images would make every start search Qt's image plugins and decode PNGs.

#include <QIcon>
#include <QPixmap>

#include <string_view>

// The glyph of that name (the PNG's name without .png); a null pixmap for any other name.
QPixmap GlyphPixmap(std::string_view name);
QIcon GlyphIcon(std::string_view name);
