#include "HandbookStyle.h"

#include "Glyphs.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSplitterHandle>
#include <QStyleOption>

#include <algorithm>

namespace {

constexpr int kBorder = 1;
// A list's or table's frame: room for a focus border of two pixels.
constexpr int kItemViewFrame = 2;
// Between an edit box's border and its text.
constexpr int kEditPaddingX = 2;
constexpr int kEditPaddingY = 1;
// A flat button: between its border and its text, and the narrowest its text area gets.
constexpr int kButtonPaddingX = 6;
constexpr int kButtonPaddingY = 2;
constexpr int kButtonMinTextWidth = 56;
// A flat group box: its frame starts this far down, its title this far in (with a gap on
// either side of the text), its contents this far below the frame's upper edge.
constexpr int kGroupFrameTop = 7;
constexpr int kGroupTitleLeft = 6;
constexpr int kGroupTitleGap = 2;
constexpr int kGroupContentsTop = kBorder + 3;

// Where a widget keeps how the style draws it.
constexpr char kEditFillProperty[] = "handbookEditFill";
constexpr char kFlatProperty[] = "handbookFlat";

// A one-pixel border just inside the rectangle.
void DrawBorder(QPainter *painter, const QRect &rect, const QColor &colour) {
    painter->save();
    painter->setPen(colour);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

// The border darkens in one state only: an edit box's with the focus, a list's under the mouse.
QColor BoxBorder(const QStyleOption *option, QStyle::StateFlag darkWhen) {
    return HandbookColourOf(option->state & darkWhen ? HandbookColour::LineActive
                                                     : HandbookColour::Line,
                            option->palette);
}

// An edit box with a frame; one without (inside a combo or spin box) is its owner's part.
bool FramedEdit(const QStyleOption *option) {
    const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option);
    return frame && frame->lineWidth > 0;
}

bool Flat(const QWidget *widget) {
    return widget && widget->property(kFlatProperty).toBool();
}

// Every edit box is filled with the palette's Base colour, so that it reads as editable;
// a read-only box with the focus is shaded.
QBrush EditBackground(const QStyleOption *option) {
    if ((option->state & QStyle::State_ReadOnly) && (option->state & QStyle::State_HasFocus))
        return HandbookColourOf(HandbookColour::Shade, option->palette);
    return option->palette.base();
}

void DrawFlatButton(const QStyleOption *option, QPainter *painter) {
    const bool down = option->state & (QStyle::State_Sunken | QStyle::State_On);
    painter->fillRect(option->rect,
                      HandbookColourOf(down ? HandbookColour::Shade : HandbookColour::ButtonFace,
                                       option->palette));
    DrawBorder(painter, option->rect,
               HandbookColourOf(option->state & QStyle::State_HasFocus
                                    ? HandbookColour::ButtonFocusLine
                                    : HandbookColour::LineActive,
                                option->palette));
}

} // namespace

void SetEditFill(QLineEdit *edit, EditFill fill) {
    edit->setProperty(kEditFillProperty, static_cast<int>(fill));
}

void SetFlatControls(QWidget *window) {
    for (QWidget *child : window->findChildren<QWidget *>()) {
        if (qobject_cast<QPushButton *>(child) || qobject_cast<QGroupBox *>(child)) {
            child->setProperty(kFlatProperty, true);
            // A group box lays out its contents by the style once, as it is made.
            QEvent changed(QEvent::StyleChange);
            QCoreApplication::sendEvent(child, &changed);
        }
    }
}

HandbookStyle::HandbookStyle(const QString &baseKey) : QProxyStyle(baseKey) {}

void HandbookStyle::polish(QPalette &palette) {
    QProxyStyle::polish(palette);
    palette = HandbookPalette(palette);
}

void HandbookStyle::polish(QWidget *widget) {
    QProxyStyle::polish(widget);
    // Repainted as the mouse comes and goes.
    if (qobject_cast<QAbstractItemView *>(widget) || qobject_cast<QSplitterHandle *>(widget))
        widget->setAttribute(Qt::WA_Hover);
}

int HandbookStyle::pixelMetric(PixelMetric metric, const QStyleOption *option,
                               const QWidget *widget) const {
    switch (metric) {
    case PM_ToolBarFrameWidth:
    case PM_ToolBarItemMargin:
        return 0;
    case PM_ToolBarItemSpacing:
        return 1;
    case PM_DefaultFrameWidth:
        if (qobject_cast<const QAbstractItemView *>(widget))
            return kItemViewFrame;
        return QProxyStyle::pixelMetric(metric, option, widget);
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

QSize HandbookStyle::sizeFromContents(ContentsType type, const QStyleOption *option,
                                      const QSize &contentsSize, const QWidget *widget) const {
    if (type == CT_LineEdit && FramedEdit(option))
        return contentsSize + QSize(2 * (kBorder + kEditPaddingX), 2 * (kBorder + kEditPaddingY));
    if (type == CT_PushButton && Flat(widget))
        return QSize(std::max(contentsSize.width(), kButtonMinTextWidth) +
                         2 * (kBorder + kButtonPaddingX),
                     contentsSize.height() + 2 * (kBorder + kButtonPaddingY));
    return QProxyStyle::sizeFromContents(type, option, contentsSize, widget);
}

QRect HandbookStyle::subElementRect(SubElement element, const QStyleOption *option,
                                    const QWidget *widget) const {
    if (element == SE_LineEditContents && FramedEdit(option))
        return option->rect.adjusted(kBorder + kEditPaddingX, kBorder + kEditPaddingY,
                                     -kBorder - kEditPaddingX, -kBorder - kEditPaddingY);
    if (element == SE_PushButtonContents && Flat(widget))
        return option->rect.adjusted(kBorder + kButtonPaddingX, kBorder + kButtonPaddingY,
                                     -kBorder - kButtonPaddingX, -kBorder - kButtonPaddingY);
    return QProxyStyle::subElementRect(element, option, widget);
}

QRect HandbookStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option,
                                    SubControl subControl, const QWidget *widget) const {
    const auto *box = qstyleoption_cast<const QStyleOptionGroupBox *>(option);
    if (control != CC_GroupBox || !box || !Flat(widget))
        return QProxyStyle::subControlRect(control, option, subControl, widget);
    const QRect &r = option->rect;
    switch (subControl) {
    case SC_GroupBoxFrame:
        return r.adjusted(0, kGroupFrameTop, 0, 0);
    case SC_GroupBoxContents:
        return r.adjusted(kBorder, kGroupFrameTop + kGroupContentsTop, -kBorder, -kBorder);
    case SC_GroupBoxLabel: {
        const QFontMetrics &metrics = option->fontMetrics;
        const int width = metrics.horizontalAdvance(box->text) + 2 * kGroupTitleGap;
        return QRect(r.left() + kGroupTitleLeft, r.top(), width, metrics.height());
    }
    default:
        return {};
    }
}

void HandbookStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                                  QPainter *painter, const QWidget *widget) const {
    switch (element) {
    case PE_PanelLineEdit:
        if (!FramedEdit(option))
            break;
        painter->fillRect(option->rect, EditBackground(option));
        DrawBorder(painter, option->rect, BoxBorder(option, State_HasFocus));
        return;
    case PE_FrameLineEdit:
        if (!FramedEdit(option))
            break;
        DrawBorder(painter, option->rect, BoxBorder(option, State_HasFocus));
        return;
    case PE_Frame:
        if (!qobject_cast<const QAbstractItemView *>(widget))
            break;
        // A list's frame is two pixels: with the focus both in the highlight, so that the
        // list the arrow keys move in is seen at once; else a line and the list's own base.
        if (option->state & State_HasFocus) {
            const QColor highlight = option->palette.color(QPalette::Highlight);
            DrawBorder(painter, option->rect, highlight);
            DrawBorder(painter, option->rect.adjusted(1, 1, -1, -1), highlight);
            return;
        }
        DrawBorder(painter, option->rect, BoxBorder(option, State_MouseOver));
        DrawBorder(painter, option->rect.adjusted(1, 1, -1, -1), option->palette.base().color());
        return;
    case PE_PanelMenu:
        painter->fillRect(option->rect, option->palette.window());
        return;
    case PE_FrameFocusRect:
        if (Flat(widget))
            return; // a flat button shows its focus by its border
        break;
    default:
        break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void HandbookStyle::drawControl(ControlElement element, const QStyleOption *option,
                                QPainter *painter, const QWidget *widget) const {
    switch (element) {
    case CE_ToolBar: {
        const QRect &r = option->rect;
        painter->fillRect(r, option->palette.window());
        painter->save();
        painter->setPen(HandbookColourOf(HandbookColour::LineLit, option->palette));
        painter->drawLine(r.topLeft(), r.topRight());
        painter->setPen(HandbookColourOf(HandbookColour::Line, option->palette));
        painter->drawLine(r.bottomLeft(), r.bottomRight());
        painter->restore();
        return;
    }
    case CE_Splitter:
        painter->fillRect(option->rect, option->state & State_MouseOver
                                            ? QBrush(HandbookColourOf(HandbookColour::HandleHover,
                                                                      option->palette))
                                            : option->palette.window());
        return;
    case CE_MenuItem:
        if (const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
            item && item->menuItemType == QStyleOptionMenuItem::Separator) {
            const QRect &r = option->rect;
            painter->fillRect(r, option->palette.window());
            painter->fillRect(QRect(r.left() + 4, r.center().y(), r.width() - 8, 1),
                              HandbookColourOf(HandbookColour::Line, option->palette));
            return;
        }
        break;
    case CE_PushButtonBevel:
        if (!Flat(widget))
            break;
        DrawFlatButton(option, painter);
        return;
    default:
        break;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void HandbookStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                       QPainter *painter, const QWidget *widget) const {
    const auto *box = qstyleoption_cast<const QStyleOptionGroupBox *>(option);
    if (control != CC_GroupBox || !box) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const QRect title = subControlRect(control, option, SC_GroupBoxLabel, widget);
    if (Flat(widget)) {
        // The frame, broken where the title stands on its upper edge.
        painter->save();
        painter->setClipRegion(QRegion(option->rect).subtracted(title));
        DrawBorder(painter, subControlRect(control, option, SC_GroupBoxFrame, widget),
                   HandbookColourOf(HandbookColour::Line, option->palette));
        painter->restore();
    } else {
        QStyleOptionGroupBox frameOnly(*box);
        frameOnly.subControls &= ~SC_GroupBoxLabel;
        QProxyStyle::drawComplexControl(control, &frameOnly, painter, widget);
    }
    // The title's room is measured with its mnemonic marker, which is not drawn: the text is
    // centred in it.
    const int gap = Flat(widget) ? kGroupTitleGap : 0;
    drawItemText(painter, title.adjusted(gap, 0, -gap, 0),
                 Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextShowMnemonic, box->palette,
                 box->state & State_Enabled, box->text, QPalette::WindowText);
}

namespace {

// The line edits' clear button, drawn here: asking the icon theme for edit-clear reads its
// folders and loads image plugins on the main window's first show, about 5 ms of the start.
QIcon ClearGlyph(const QPalette &palette) {
    QIcon icon;
    for (const int side : {16, 32}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette.color(QPalette::PlaceholderText), side / 8.0, Qt::SolidLine,
                            Qt::RoundCap));
        const double in = side * 0.3;
        const double out = side - in;
        painter.drawLine(QPointF(in, in), QPointF(out, out));
        painter.drawLine(QPointF(in, out), QPointF(out, in));
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

QIcon HandbookStyle::standardIcon(StandardPixmap icon, const QStyleOption *option,
                                  const QWidget *widget) const {
    switch (icon) {
    case SP_ToolBarHorizontalExtensionButton:
        return GlyphIcon("more_h");
    case SP_ToolBarVerticalExtensionButton:
        return GlyphIcon("more_v");
    case SP_LineEditClearButton:
        return ClearGlyph(widget ? widget->palette() : QPalette());
    default:
        return QProxyStyle::standardIcon(icon, option, widget);
    }
}
