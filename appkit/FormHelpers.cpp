/*
 * Event helpers for the program windows: a typed-text filter that an edit's event filter calls for
 * key presses and input-method commits, a left-click test, and two setters for window placement
 * and title bar. The functions share no state.
 */
#include "FormHelpers.h"

#include "TypedText.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>

bool FilterTypedText(QLineEdit *edit, QEvent *event, const std::function<void(QChar &)> &keyPress) {
    // Returns false, leaving the event to the edit unchanged, when the text holds a control
    // character other than backspace, or when folding and keyPress leave every character as typed.
    auto filter = [&keyPress](const QString &typed, QString &kept) {
        for (QChar ch : typed) {
            if (ch.category() == QChar::Other_Control && ch != QLatin1Char('\b'))
                return false;
        }
        // Example: a full-width '１' folds to '1', keyPress keeps it, so kept is "1" and differs
        // from the typed text, and the caller inserts "1" itself.
        for (QChar ch : typed) {
            ch = QChar(static_cast<char16_t>(metrivo::FoldFullWidth(ch.unicode())));
            keyPress(ch);
            if (!ch.isNull())
                kept += ch;
        }
        // Empty typed text (arrow keys, a modifier alone) gives an empty kept text equal to it, so
        // such events pass untouched.
        return kept != typed;
    };
    QString kept;
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Ctrl and Meta chords go to the edit's shortcut handling unfiltered.
        if (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier) ||
            !filter(key->text(), kept))
            return false;
        // Every character dropped: the key is consumed and nothing is inserted.
        if (!kept.isEmpty())
            edit->insert(kept);
        return true;
    }
    if (event->type() == QEvent::InputMethod) {
        const auto *im = static_cast<QInputMethodEvent *>(event);
        if (!filter(im->commitString(), kept))
            return false;
        // The pre-edit text, attributes and replacement range are copied over, so only the
        // committed text changes.
        QInputMethodEvent filtered(im->preeditString(), im->attributes());
        filtered.setCommitString(kept, im->replacementStart(), im->replacementLength());
        QCoreApplication::sendEvent(edit, &filtered);
        return true;
    }
    return false;
}

bool IsLeftClick(const QWidget *widget, const QEvent *event) {
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto *mouse = static_cast<const QMouseEvent *>(event);
    // Tested on release and inside the widget's rect, so a press dragged off the widget before
    // release is no click.
    return mouse->button() == Qt::LeftButton &&
           widget->rect().contains(mouse->position().toPoint());
}

void CentreOnScreen(QWidget *window) {
    // No screen yet: the window keeps its geometry.
    if (const QScreen *screen = window->screen())
        window->setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window->size(),
                                                screen->availableGeometry()));
}

void ShowOnlyMinimiseButton(QWidget *window) {
    // CustomizeWindowHint drops the default decorations so only the listed hints show; maximise is
    // not among them. Qt hides a visible window on setWindowFlags, so call this before show.
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint);
}
