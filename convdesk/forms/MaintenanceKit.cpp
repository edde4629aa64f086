#include "MaintenanceKit.h"

#include "GbkText.h"
#include "HandbookFont.h"
#include "HandbookStyle.h"
#include "NumberText.h"
#include "SlotGuard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Passes the key presses of a window and its controls to the window's key handler first.
class KeyPreview : public QObject {
public:
    KeyPreview(QDialog *window, std::function<bool(int)> keyPress)
        : QObject(window), window_(window), keyPress_(std::move(keyPress)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::KeyPress || InOpenList(watched))
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        bool handled = false;
        metrivo::Guarded(window_, [&] { handled = keyPress_(key); });
        return handled;
    }

private:
    // An open drop-down list (a combo box's popup) is a window of its own and has the keys
    // while it is open: Enter there chooses the item and Esc closes the list, and neither
    // may reach the window's handler, which would accept or close the whole window.
    bool InOpenList(QObject *watched) const {
        if (QApplication::activePopupWidget())
            return true;
        const auto *widget = qobject_cast<QWidget *>(watched);
        return widget && widget->window() != window_;
    }

    QDialog *window_;
    std::function<bool(int)> keyPress_;
};

} // namespace

void SetMaintenanceLook(QDialog *window) {
    window->setFont(HandbookFont());
    for (QLineEdit *edit : window->findChildren<QLineEdit *>())
        SetEditFill(edit, EditFill::Window);
    window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint);
}

void PreviewKeys(QDialog *window, std::function<bool(int key)> keyPress) {
    auto *preview = new KeyPreview(window, std::move(keyPress));
    window->installEventFilter(preview);
    for (QWidget *child : window->findChildren<QWidget *>())
        child->installEventFilter(preview);
}

void RefuseEntry(QWidget *dialog, const QString &text, QMessageBox::Icon icon, QWidget *focus) {
    // Parented to the dialog, so that it stays above it and modal to it.
    QMessageBox box(icon, QStringLiteral("错误"), text, QMessageBox::Ok, dialog);
    box.exec();
    focus->setFocus();
}

QString TrimmedName(const QString &name) {
    const std::string utf8 = name.toStdString();
    return QString::fromStdString(std::string(metrivo::TrimControl(utf8)));
}

std::size_t NameBytes(const QString &name) {
    return metrivo::GbkByteCount(name.toStdString());
}

QString NameTooLongText(const QString &what) {
    return what + QStringLiteral("不能超过50个字节(25个汉字或50个英文字母)!");
}

bool OkCancelKeyPress(QWidget *dialog, QAbstractButton *ok, QAbstractButton *cancel, int key) {
    if (key == Qt::Key_Escape) {
        cancel->click();
        return true;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
        !qobject_cast<QPushButton *>(dialog->focusWidget())) {
        ok->click();
        return true;
    }
    return false;
}
