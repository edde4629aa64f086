#pragma once
// What the two tools' windows (TempTool, MoneyCaps) share: the title bar, the window icon,
// the link to the product page, the key filter of the typed fields, the starting place, and
// the program's start-up. Each window keeps only its own handlers.

#include "SlotGuard.h"
#include "TApplication.h"

#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <vector>

class QEvent;
class QLabel;

namespace metrivo {

// The controls of a tool window the shared pieces work on.
struct ToolWindowParts {
    QWidget *window = nullptr;
    // The default button: its picture is the window icon; Enter in an input presses it.
    QPushButton *convert = nullptr;
    // The typed fields, each run through the window's key filter.
    std::vector<QLineEdit *> inputs;
    // Shows the product page's address and opens it on a left click.
    QLabel *link = nullptr;
};

// After setupUi: the tools' title bar, the convert button's picture as window icon, the
// product page on the link; the window becomes the event filter of the inputs and the link,
// whose events it hands to FilterToolEvent.
void SetUpToolWindow(const ToolWindowParts &parts);

// The body of a tool window's eventFilter. A typed character in an input goes through
// keyPress (called with the input and the character; clearing it drops it); a left click on
// the link calls linkClick. Returns true when the event was consumed. An error either throws
// goes to the application-wide handler on behalf of the window.
bool FilterToolEvent(const ToolWindowParts &parts, QObject *watched, QEvent *event,
                     const std::function<void(QObject *, QChar &)> &keyPress,
                     const std::function<void()> &linkClick);

// Opens the address the link shows with the desktop's handler.
void OpenLink(const QLabel *link);

// The starting size and place: at least the layout's minimum, then widen (when given) for
// what the window must show whole, then centred on the screen.
void PlaceToolWindow(QWidget *window, const std::function<void()> &widen = {});

// Runs slot (guarded) on a click of the convert button and on Enter in each input.
template <typename Form>
void ConnectConvert(Form *form, const ToolWindowParts &parts, void (Form::*slot)()) {
    QObject::connect(parts.convert, &QPushButton::clicked, form, GuardedSlot(form, slot));
    for (QLineEdit *input : parts.inputs)
        QObject::connect(input, &QLineEdit::returnPressed, form, GuardedSlot(form, slot));
}

// A tool's main(): the application object titled with Window::kApplicationTitle, the window
// shown, the event loop; returns the loop's exit code.
template <typename Window> int RunToolWindow(int &argc, char **argv) {
    TApplication app(argc, argv);
    SetApplicationTitle(QString::fromUtf8(Window::kApplicationTitle));
    Window form;
    form.show();
    return app.exec();
}

} // namespace metrivo
