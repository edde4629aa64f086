#pragma once
// The handbook's look: the desktop's own style, made flat in the handbook's colours. Panels,
// the tool bar and menus in a light stone colour; edit boxes and lists with a one-pixel
// border, an edit box's darker with the focus, a list's under the mouse; a read-only box
// with the focus greyed; a splitter handle that lights up under the mouse. Drawn here
// rather than by style sheets, which cost the main window some 3 ms of every start and a
// dialog the polish of every child as it opens.
//
// Every colour of every window comes from HandbookColourOf, most of them through the
// palette the style sets (HandbookPalette): a window asks its palette, never a literal.
//
// The "more" button of a menu bar or tool bar too narrow for its commands shows a
// compiled-in glyph: the desktop style reads its glyph from a PNG, and reading an image
// makes Qt load every image plugin it has, about a millisecond of every start.

#include <QColor>
#include <QPalette>
#include <QProxyStyle>

class QLineEdit;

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

// How a framed edit box is filled. Every edit box now takes the palette's Base colour so that
// it looks editable; the setting is kept for the windows that still name one.
enum class EditFill { Base, Window, WindowBaseWithFocus };
void SetEditFill(QLineEdit *edit, EditFill fill);

// Push buttons and group boxes of the window drawn flat: a one-pixel frame, the group box's
// title on its upper edge. Others keep the desktop style's own.
void SetFlatControls(QWidget *window);

class HandbookStyle : public QProxyStyle {
public:
    // baseKey: the style it follows, as QStyleFactory names it.
    explicit HandbookStyle(const QString &baseKey);

    void polish(QPalette &palette) override;
    void polish(QWidget *widget) override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &contentsSize,
                           const QWidget *widget = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption *option,
                         const QWidget *widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option,
                         SubControl subControl, const QWidget *widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                            QPainter *painter, const QWidget *widget = nullptr) const override;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
};
