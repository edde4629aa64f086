#include "Startup.h"

#include "DataLocation.h"
#include "HandbookFont.h"
#include "HandbookStyle.h"
#include "LoadNameIndex.h"
#include "SlotGuard.h"
#include "TApplication.h"
#include "UntDM.h"
#include "UntException.h"
#include "UntFlash.h"
#include "UntMain.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>
#include <QTimer>

#include <filesystem>
#include <memory>
#include <system_error>

namespace metrivo::app {

namespace {

const QString kLoadDateKey = QStringLiteral("Last/LoadDate");

void ShowDataMissingBox(const QString &caption, const QString &text) {
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
    box.exec();
}

// What a shipped update brought in under another name or could not bring in at all.
void ShowMergeNotice(QWidget *parent, const QString &text) {
    QMessageBox box(QMessageBox::Information, QString::fromUtf8(kApplicationTitle), text,
                    QMessageBox::Ok, parent);
    box.exec();
}

// The engine's own message goes to Error.log; the user reads what it means.
void LogEngineError(const std::exception &e) {
    if (ExceptionHandler)
        ExceptionHandler->LogException(e);
}

// Clears the global data module pointer before the data module itself goes.
struct DataModuleScope {
    std::unique_ptr<db::TDMMain> module;
    explicit DataModuleScope(const std::filesystem::path &dataDir)
        : module(std::make_unique<db::TDMMain>(dataDir)) {
        db::DMMain = module.get();
    }
    ~DataModuleScope() { db::DMMain = nullptr; }
};

} // namespace

QDate ReadLoadDate(const QString &settingsFile) {
    const QSettings ini(settingsFile, QSettings::IniFormat);
    const QDate date =
        QDate::fromString(ini.value(kLoadDateKey).toString().trimmed(), QStringLiteral("yyyy-M-d"));
    return date.isValid() ? date : DefaultLoadDate();
}

bool WriteLoadDate(const QString &settingsFile, QDate date) {
    QSettings ini(settingsFile, QSettings::IniFormat);
    ini.setValue(kLoadDateKey, date.toString(QStringLiteral("yyyy-MM-dd")));
    ini.sync();
    return ini.status() == QSettings::NoError;
}

int RunStartup(TApplication &app, const StartupOptions &options) {
    const auto box = options.ErrorBox ? options.ErrorBox : ShowDataMissingBox;
    const location::DataFiles files = location::Locate();
    // Also makes the user's own copy on the first start when the program's folder is
    // not writable; a damaged file is named and left alone.
    if (const location::Diagnosis found = location::PrepareDatabase(files);
        found.problem != location::Problem::None) {
        box(QString::fromUtf8(kDataMissingCaption), location::ProblemText(found));
        return 1;
    }
    const std::filesystem::path dataDir = QFileInfo(files.database).filesystemAbsolutePath();

    metrivo::SetApplicationTitle(QString::fromUtf8(kApplicationTitle));
    // For every window and message box: a window's own font does not reach children that
    // a style sheet polishes.
    QApplication::setFont(HandbookFont());
    // The desktop's style (or the one asked for with -style), in the handbook's look.
    QApplication::setStyle(new HandbookStyle(QApplication::style()->name()));
    try {
        // Kept, hidden, until the end of the program, like every window of the start.
        std::unique_ptr<TFrmFlash> splash;
        const QString settingsFile = files.settingsFile;
        const QDate today = QDate::currentDate();
        // Any other date, also a later one (the clock was set back), shows the splash.
        if (ReadLoadDate(settingsFile) != today) {
            // Written first, so that a start cut short during the splash does not show it
            // again today; a settings file that cannot be written is no reason to stop.
            WriteLoadDate(settingsFile, today);
            splash = std::make_unique<TFrmFlash>();
            splash->exec();
        }

        std::unique_ptr<DataModuleScope> dataModule;
        try {
            dataModule = std::make_unique<DataModuleScope>(dataDir);
        } catch (const EDBEngineError &e) {
            LogEngineError(e);
            box(QString::fromUtf8(kDataMissingCaption),
                location::ProblemText({location::ClassifyOpenFailure(files.database, e),
                                       files.database,
                                       files.perUser,
                                       {}}));
            return 1;
        }
        // A newer shipped catalogue joins the user's copy; a failure leaves the copy as it
        // was and the program running on it. A copy that may not be written is left alone.
        db::MergeResult merged;
        if (const std::string failed =
                db::DMMain->ReadOnly()
                    ? std::string()
                    : location::UpgradeUserCopy(files, db::DMMain->Database(), &merged);
            !failed.empty())
            LogEngineError(EDBEngineError(failed));
        // The main window may delete itself on close; the guard sees that.
        QPointer<TFrmMain> mainWindow = new TFrmMain;
        // Told once (the start that merges is the only one that finds them), over the window
        // and from within the message loop, so that nothing quits a loop of its own.
        if (!merged.summary.empty())
            QTimer::singleShot(
                0, mainWindow,
                [window = mainWindow.data(), text = QString::fromStdString(merged.summary)] {
                    Guarded(window, [&] { ShowMergeNotice(window, text); });
                });
        mainWindow->show();
        const int exitCode = app.exec();
        names::StopPreparingSharedNameIndex(); // a read still under way stops at once
        delete mainWindow.data();
        return exitCode;
    } catch (const std::exception &e) {
        app.HandleException(nullptr, e);
        return 1;
    }
}

} // namespace metrivo::app
