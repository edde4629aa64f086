#pragma once
// The application object shared by the three programs. An exception that escapes an event
// handler would end a Qt program; here it is caught at the event loop and handed to the
// exception hook, and the program goes on. Qt's own texts (the buttons of every box, its
// standard dialogs) are in Chinese from the start.

#include <QApplication>
#include <QTranslator>

#include <exception>
#include <functional>

class QWidget;

namespace metrivo {

class TApplication : public QApplication {
    Q_OBJECT
public:
    // Called with the object the failing event was sent to and the exception.
    using ExceptionHook = std::function<void(QObject *sender, const std::exception &e)>;

    // alongside runs on a thread of its own while the application object connects to the
    // display, and is done when the constructor returns: start-up work that needs no Qt.
    // It must not throw.
    TApplication(int &argc, char **argv, std::function<void()> alongside = {});

    bool notify(QObject *receiver, QEvent *event) override;

    // Replaces the reaction to escaped exceptions; an empty hook restores the standard
    // display.
    void SetExceptionHook(ExceptionHook hook) { hook_ = std::move(hook); }

    // Hands an exception to the hook (or the standard display) as if it had escaped a
    // handler; for code outside the event loop, such as the start-up sequence.
    void HandleException(QObject *sender, const std::exception &e);

    // The running TApplication, or nullptr when the application object is another kind.
    static TApplication *Instance();

    // Whether Qt's Chinese translations were found and installed.
    bool QtTranslated() const { return qtTranslated_; }

private:
    ExceptionHook hook_;
    QTranslator qtTranslator_;
    bool qtTranslated_ = false;
};

// Loads Qt's own Chinese texts (qtbase_zh_CN.qm from Qt's translations folder, which
// Debian's qt6-translations-l10n fills) into translator and installs it in the running
// application. False, and nothing installed, when the file is missing or unreadable: Qt
// then keeps its English button texts.
bool InstallQtTranslations(QTranslator &translator);

// The application title: the caption of the standard exception display. Kept apart from
// Qt's display name, which Qt would append to every window caption.
void SetApplicationTitle(const QString &title);
QString ApplicationTitle();

// Reports an exception caught outside the event loop the way an escaped one is reported:
// through the running TApplication's hook, or the standard display.
void ReportException(QObject *sender, const std::exception &e);

// The standard exception display: a box with the stop icon, one OK button, the
// application title as caption and the exception's Chinese text. The English message
// is not shown; where it matters, a hook logs it (ConvDesk's Error.log).
void ShowStandardException(const std::exception &e, QWidget *parent = nullptr);

// The Chinese text the standard display shows for an exception: the handbook's
// translation table's text for its type and message (see ErrorReport.h).
QString StandardExceptionText(const std::exception &e);

// Text of an exception: the message of ours, what() of any other, both UTF-8.
QString ExceptionMessage(const std::exception &e);

// Class name as Error.log records it: ours report their own; others "Exception".
QString ExceptionClassName(const std::exception &e);

} // namespace metrivo
