/*
 * Shared set-up and event handling for the tool windows: SetUpToolWindow runs once after setupUi
 * and makes the window the event filter of its inputs and link, the window's eventFilter then
 * passes each event to FilterToolEvent, and PlaceToolWindow sets the starting geometry before
 * show.
 */
#include "ToolWindow.h"

#include "FormHelpers.h"
#include "HandbookColours.h"
#include "Product.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPalette>
#include <QUrl>

namespace metrivo {

void SetUpToolWindow(const ToolWindowParts &parts) {
    ShowOnlyMinimiseButton(parts.window);
    parts.window->setWindowIcon(parts.convert->icon());
    parts.link->setText(QString::fromUtf8(kProductUrl));
    // The link in the palette's link colour, a light one on a dark desktop.
    QPalette linkPalette = parts.link->palette();
    linkPalette.setColor(QPalette::WindowText,
                         HandbookColourOf(HandbookColour::Link, parts.window->palette()));
    parts.link->setPalette(linkPalette);
    for (QLineEdit *input : parts.inputs)
        input->installEventFilter(parts.window);
    parts.link->installEventFilter(parts.window);
}

bool FilterToolEvent(const ToolWindowParts &parts, QObject *watched, QEvent *event,
                     const std::function<void(QObject *, QChar &)> &keyPress,
                     const std::function<void()> &linkClick) {
    bool consumed = false;
    // A throw from keyPress or linkClick leaves consumed false, so after the report the event goes
    // on to its widget.
    Guarded(parts.window, [&] {
        for (QLineEdit *input : parts.inputs) {
            if (watched == input) {
                consumed = FilterTypedText(
                    input, event, [&keyPress, input](QChar &key) { keyPress(input, key); });
                // The first matching input ends the search; the link test runs only for other
                // objects.
                return;
            }
        }
        if (watched == parts.link && IsLeftClick(parts.link, event)) {
            linkClick();
            consumed = true;
        }
    });
    return consumed;
}

void OpenLink(const QLabel *link) {
    QDesktopServices::openUrl(QUrl(link->text()));
}

void PlaceToolWindow(QWidget *window, const std::function<void()> &widen) {
    // Grows only, never shrinks, to the layout's minimum; widen runs before centring so that
    // centring uses the final size.
    window->resize(window->size().expandedTo(window->minimumSizeHint()));
    if (widen)
        widen();
    CentreOnScreen(window);
}

} // namespace metrivo
