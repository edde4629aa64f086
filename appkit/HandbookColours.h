#pragma once
// The one palette of every Metrivo window, light and dark: ConvDesk's style paints with it,
// the tools take their link from it. No colour is written anywhere else, so that a window
// asks for a role ("a link", "a border") and a change of look is made here once.

#include <QColor>
#include <QPalette>

// The handbook's colours, named for what they paint.
enum class HandbookColour {
    Face,         // windows, panels, the tool bar, menus, splitter handles (the palette's Window)
    AlternateRow, // every other row of a grid (the palette's AlternateBase)
    Line,         // borders, the tool bar's lower edge, separators
    LineActive,   // a border with the focus or under the mouse; a flat button's border
    LineLit,      // the tool bar's upper edge
    Shade,        // a read-only edit box with the focus, a flat button held down
    ButtonFace,   // a flat button
    ButtonFocusLine, // a flat button's border with the focus
    HandleHover,     // a splitter handle under the mouse
    Note,            // a line's secondary text, such as a search result's note
    Link,            // a link label
    LinkPressed,     // a link label with the mouse button down on it
    LinkHover,       // a link label under the mouse
    NoticeFace,      // a notice strip above the window's contents (pale yellow on any desktop)
    NoticeText,      // its text
};

// On a dark palette (its window colour dark) the colours are dark ones of the same roles.
QColor HandbookColourOf(HandbookColour colour, const QPalette &palette);
// The same for the application's palette.
QColor HandbookColourOf(HandbookColour colour);
bool IsDarkPalette(const QPalette &palette);

// The desktop's palette in the handbook's colours: the window colour and the grid's
// alternate rows. Every other role stays the desktop's, so the handbook follows its theme;
// a dark desktop keeps its window colour too.
QPalette HandbookPalette(QPalette desktop);
