#include "TApplication.h"

#include "ErrorReport.h"

#include <QLibraryInfo>
#include <QMessageBox>

#if METRIVO_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include <system_error>
#include <thread>

namespace metrivo {

namespace {
QString &Title() {
    static QString title;
    return title;
}

// Work done on a thread of its own while the application object connects to the display.
std::thread &Alongside() {
    static std::thread thread;
    return thread;
}

// Also reads and parses the system's font configuration there: about 4 ms that would
// otherwise fall on the first text a window lays out.
int &BeginAlongside(int &argc, std::function<void()> work) {
    try {
        Alongside() = std::thread([work = std::move(work)] {
#if METRIVO_HAVE_FONTCONFIG
            FcInit();
#endif
            if (work)
                work();
        });
    } catch (const std::system_error &) {
        // No thread: the work is done here, first, and fonts by the first text.
        if (work)
            work();
    }
    return argc;
}
} // namespace

void SetApplicationTitle(const QString &title) {
    Title() = title;
}

QString ApplicationTitle() {
    return Title();
}

TApplication::TApplication(int &argc, char **argv, std::function<void()> alongside)
    : QApplication(BeginAlongside(argc, std::move(alongside)), argv) {
    if (Alongside().joinable())
        Alongside().join();
    qtTranslated_ = InstallQtTranslations(qtTranslator_);
}

bool InstallQtTranslations(QTranslator &translator) {
    // Chinese whatever the desktop's language: every other text of the programs is.
    return translator.load(QStringLiteral("qtbase_zh_CN"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
           QCoreApplication::installTranslator(&translator);
}

bool TApplication::notify(QObject *receiver, QEvent *event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        HandleException(receiver, e);
    }
    return false;
}

void TApplication::HandleException(QObject *sender, const std::exception &e) {
    if (hook_)
        hook_(sender, e);
    else
        ShowStandardException(e);
}

TApplication *TApplication::Instance() {
    return qobject_cast<TApplication *>(instance());
}

void ReportException(QObject *sender, const std::exception &e) {
    if (TApplication *app = TApplication::Instance())
        app->HandleException(sender, e);
    else
        ShowStandardException(e);
}

QString StandardExceptionText(const std::exception &e) {
    return QString::fromStdString(app::ErrorText(e));
}

QString ExceptionMessage(const std::exception &e) {
    return QString::fromUtf8(e.what());
}

QString ExceptionClassName(const std::exception &e) {
    return QString::fromStdString(app::ErrorClassName(e));
}

void ShowStandardException(const std::exception &e, QWidget *parent) {
    QMessageBox box(QMessageBox::Critical, ApplicationTitle(), StandardExceptionText(e),
                    QMessageBox::Ok, parent);
    box.exec();
}

} // namespace metrivo
