/*
 * Maps each handbook role to a colour: fixed values on a light desktop, and on a dark one mostly
 * values derived from the palette's window colour, with fixed note, link and focus colours and the
 * light notice pair. IsDarkPalette picks the branch from the window colour alone, so
 * HandbookColourOf and HandbookPalette agree for the same palette. HandbookPalette writes the Face
 * and AlternateRow colours into a copy of the desktop palette; other colours are read per role
 * through HandbookColourOf.
 */
#include "HandbookColours.h"

#include <QGuiApplication>

namespace {

// The handbook's colours on a light desktop: stone panels, grey lines.
QColor LightColour(HandbookColour colour) {
    switch (colour) {
    case HandbookColour::Face:
        return QColor(0xEB, 0xEA, 0xE0);
    case HandbookColour::AlternateRow:
        return QColor(0xE3, 0xE2, 0xD5);
    case HandbookColour::Line:
        return QColor(0xC9, 0xC7, 0xB8);
    case HandbookColour::LineActive:
        return QColor(0x8A, 0x88, 0x78);
    case HandbookColour::LineLit:
        return QColor(0xFF, 0xFF, 0xFF);
    case HandbookColour::Shade:
        return QColor(0xD7, 0xD7, 0xC8);
    case HandbookColour::ButtonFace:
        return QColor(0xF4, 0xF3, 0xEC);
    case HandbookColour::ButtonFocusLine:
        return QColor(0x40, 0x40, 0x40);
    case HandbookColour::HandleHover:
        return QColor(0x80, 0x80, 0xC0);
    case HandbookColour::Note:
        return QColor(0x80, 0x80, 0x80);
    case HandbookColour::Link:
        return QColor(0x00, 0x00, 0x80);
    case HandbookColour::LinkPressed:
        return QColor(0xFF, 0x00, 0x00);
    case HandbookColour::LinkHover:
        return QColor(0x00, 0x00, 0xFF);
    case HandbookColour::NoticeFace:
        return QColor(0xFF, 0xF8, 0xC4);
    case HandbookColour::NoticeText:
        return QColor(0x00, 0x00, 0x00);
    }
    // Reached only for a value outside the enumeration; gives an invalid QColor.
    return {};
}

// The same roles on a dark desktop: the desktop's own window colour, lines and shades a
// little lighter than it, links light enough to read.
QColor DarkColour(HandbookColour colour, const QPalette &palette) {
    const QColor window = palette.color(QPalette::Window);
    switch (colour) {
    case HandbookColour::Face:
        return window;
    case HandbookColour::AlternateRow:
        // Grid rows alternate with Base, so the alternate row is Base lightened by a quarter: an
        // HSV value of 40 becomes 50.
        return palette.color(QPalette::Base).lighter(125);
    case HandbookColour::Line:
        // lighter(f) multiplies the HSV value by f/100: a window of value 32 gives lines of 54
        // here and active lines of 96 below.
        return window.lighter(170);
    case HandbookColour::LineActive:
        return window.lighter(300);
    case HandbookColour::LineLit:
        return window.lighter(130);
    case HandbookColour::Shade:
        return window.lighter(140);
    case HandbookColour::ButtonFace:
        return window.lighter(120);
    case HandbookColour::ButtonFocusLine:
        return QColor(0xD0, 0xD0, 0xD0);
    case HandbookColour::HandleHover:
        return QColor(0x80, 0x80, 0xC0);
    case HandbookColour::Note:
        return QColor(0xA0, 0xA0, 0xA0);
    case HandbookColour::Link:
        return QColor(0x8A, 0xB4, 0xF8);
    case HandbookColour::LinkPressed:
        return QColor(0xFF, 0x70, 0x70);
    case HandbookColour::LinkHover:
        return QColor(0xB0, 0xCC, 0xFF);
    case HandbookColour::NoticeFace:
    case HandbookColour::NoticeText:
        return LightColour(colour); // a notice stands out as it does on a light desktop
    }
    return {};
}

} // namespace

bool IsDarkPalette(const QPalette &palette) {
    // HSL lightness on 0–255, cut at the midpoint: the light Face (0xEB, 0xEA, 0xE0) gives
    // (235+224)/2 = 229, light; a 0x20 grey window gives 32, dark.
    return palette.color(QPalette::Window).lightness() < 128;
}

QColor HandbookColourOf(HandbookColour colour, const QPalette &palette) {
    return IsDarkPalette(palette) ? DarkColour(colour, palette) : LightColour(colour);
}

QColor HandbookColourOf(HandbookColour colour) {
    // Reads the application palette at each call, so a later palette change is followed.
    return HandbookColourOf(colour, QGuiApplication::palette());
}

QPalette HandbookPalette(QPalette desktop) {
    // A dark desktop keeps its own window colour: no stone panel among dark ones.
    if (IsDarkPalette(desktop)) {
        // setColor without a group sets every colour group, so the row colour also holds in
        // inactive and disabled windows.
        desktop.setColor(QPalette::AlternateBase,
                         DarkColour(HandbookColour::AlternateRow, desktop));
        return desktop;
    }
    desktop.setColor(QPalette::Window, LightColour(HandbookColour::Face));
    desktop.setColor(QPalette::AlternateBase, LightColour(HandbookColour::AlternateRow));
    return desktop;
}
