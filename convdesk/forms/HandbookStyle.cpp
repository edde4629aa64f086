#include "HandbookStyle.h"

#include "Glyphs.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QSplitterHandle>
#include <QStyleOption>

namespace {

constexpr QRgb kFace = 0xffebeae0;       // panels, tool bar, menus, splitter handles
constexpr QRgb kLine = 0xffc9c7b8;       // borders, the tool bar's lower edge, separators
constexpr QRgb kLineActive = 0xff8a8878; // the border with the focus or under the mouse
constexpr QRgb kReadOnlyFocus = 0xffd7d7c8;
constexpr QRgb kHandleHover = 0xff8080c0;
constexpr int kBorder = 1;
// Between an edit box's border and its text.
constexpr int kEditPaddingX = 2;
constexpr int kEditPaddingY = 1;

// A one-pixel border just inside the rectangle.
void DrawBorder(QPainter *painter, const QRect &rect, QRgb colour) {
    painter->save();
    painter->setPen(QColor::fromRgb(colour));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

// The border darkens in one state only: an edit box's with the focus, a list's under the mouse.
QRgb BoxBorder(const QStyleOption *option, QStyle::StateFlag darkWhen) {
    return option->state & darkWhen ? kLineActive : kLine;
}

// An edit box with a frame; one without (inside a combo or spin box) is its owner's part.
bool FramedEdit(const QStyleOption *option) {
    const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option);
    return frame && frame->lineWidth > 0;
}

} // namespace

HandbookStyle::HandbookStyle(const QString &baseKey) : QProxyStyle(baseKey) {}

void HandbookStyle::polish(QPalette &palette) {
    QProxyStyle::polish(palette);
    palette.setColor(QPalette::Window, QColor::fromRgb(kFace));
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
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

QSize HandbookStyle::sizeFromContents(ContentsType type, const QStyleOption *option,
                                      const QSize &contentsSize, const QWidget *widget) const {
    if (type == CT_LineEdit && FramedEdit(option))
        return contentsSize + QSize(2 * (kBorder + kEditPaddingX), 2 * (kBorder + kEditPaddingY));
    return QProxyStyle::sizeFromContents(type, option, contentsSize, widget);
}

QRect HandbookStyle::subElementRect(SubElement element, const QStyleOption *option,
                                    const QWidget *widget) const {
    if (element == SE_LineEditContents && FramedEdit(option))
        return option->rect.adjusted(kBorder + kEditPaddingX, kBorder + kEditPaddingY,
                                     -kBorder - kEditPaddingX, -kBorder - kEditPaddingY);
    return QProxyStyle::subElementRect(element, option, widget);
}

void HandbookStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                                  QPainter *painter, const QWidget *widget) const {
    switch (element) {
    case PE_PanelLineEdit:
        if (!FramedEdit(option))
            break;
        painter->fillRect(option->rect,
                          (option->state & State_ReadOnly) && (option->state & State_HasFocus)
                              ? QBrush(QColor::fromRgb(kReadOnlyFocus))
                              : option->palette.base());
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
        DrawBorder(painter, option->rect, BoxBorder(option, State_MouseOver));
        return;
    case PE_PanelMenu:
        painter->fillRect(option->rect, option->palette.window());
        return;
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
        painter->setPen(Qt::white);
        painter->drawLine(r.topLeft(), r.topRight());
        painter->setPen(QColor::fromRgb(kLine));
        painter->drawLine(r.bottomLeft(), r.bottomRight());
        painter->restore();
        return;
    }
    case CE_Splitter:
        painter->fillRect(option->rect, option->state & State_MouseOver
                                            ? QBrush(QColor::fromRgb(kHandleHover))
                                            : option->palette.window());
        return;
    case CE_MenuItem:
        if (const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
            item && item->menuItemType == QStyleOptionMenuItem::Separator) {
            const QRect &r = option->rect;
            painter->fillRect(r, option->palette.window());
            painter->fillRect(QRect(r.left() + 4, r.center().y(), r.width() - 8, 1),
                              QColor::fromRgb(kLine));
            return;
        }
        break;
    default:
        break;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

QIcon HandbookStyle::standardIcon(StandardPixmap icon, const QStyleOption *option,
                                  const QWidget *widget) const {
    switch (icon) {
    case SP_ToolBarHorizontalExtensionButton:
        return GlyphIcon("more_h");
    case SP_ToolBarVerticalExtensionButton:
        return GlyphIcon("more_v");
    default:
        return QProxyStyle::standardIcon(icon, option, widget);
    }
}
