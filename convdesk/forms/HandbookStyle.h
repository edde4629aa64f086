#pragma once
// The handbook's look: the desktop's own style, made flat in the handbook's colours. Panels,
// the tool bar and menus in a light stone colour; edit boxes and lists with a one-pixel
// border, an edit box's darker with the focus, a list's under the mouse; a read-only box
// with the focus greyed; a splitter handle that lights up under the mouse. Drawn here
// rather than by style sheets, which cost the main window some 3 ms of every start and a
// dialog the polish of every child as it opens.
//
// Every colour comes from the one palette (HandbookColours.h), most of them through the
// palette the style sets (HandbookPalette): a window asks its palette, never a literal.
//
// The "more" button of a menu bar or tool bar too narrow for its commands shows a
// compiled-in glyph: the desktop style reads its glyph from a PNG, and reading an image
// makes Qt load every image plugin it has, about a millisecond of every start.

#include "HandbookColours.h"

#include <QProxyStyle>

class QLineEdit;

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
