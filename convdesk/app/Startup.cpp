#include "Startup.h"

#include "DataLocation.h"
#include "DataWait.h"
#include "HandbookFont.h"
#include "HandbookStyle.h"
#include "LoadNameIndex.h"
#include "SlotGuard.h"
#include "SqlCipher.h"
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
#include <future>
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
    explicit DataModuleScope(std::unique_ptr<db::TDMMain> opened) : module(std::move(opened)) {
        db::DMMain = module.get();
    }
    ~DataModuleScope() { db::DMMain = nullptr; }
};

// The database opened, and a newer shipped catalogue merged into the user's copy.
struct OpenedData {
    std::unique_ptr<db::TDMMain> module;
    db::MergeResult merged;
    std::string mergeFailure;
};

OpenedData OpenData(const location::DataFiles &files, const std::filesystem::path &dataDir) {
    // OpenSSL's algorithms fetched here, off the main thread, before the first page is read.
    db::PrepareCrypto();
    OpenedData opened{std::make_unique<db::TDMMain>(dataDir), {}, {}};
    // A failure leaves the copy as it was and the program running on it. A copy that may
    // not be written is left alone.
    if (!opened.module->ReadOnly())
        opened.mergeFailure =
            location::UpgradeUserCopy(files, opened.module->Database(), &opened.merged);
    return opened;
}

// The opening failed: carried out of the main window's constructor to the start-up.
struct DataOpenFailed {
    EDBEngineError error;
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

    // Opened beside the main thread, which meanwhile shows the splash or builds the main
    // window's widgets; joined before the first use of the data (AwaitData), so that the
    // connection passes to the main thread once and for good.
    std::future<OpenedData> opening =
        std::async(std::launch::async | std::launch::deferred,
                   [files, dataDir] { return OpenData(files, dataDir); });

    metrivo::SetApplicationTitle(QString::fromUtf8(kApplicationTitle));
    // The menus stay in the window: a desktop's global menu would be asked for over the
    // session bus while the window is built, a round trip the first map waits for.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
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
        db::MergeResult merged;
        const auto awaitData = [&] {
            if (dataModule)
                return;
            try {
                OpenedData opened = opening.get();
                dataModule = std::make_unique<DataModuleScope>(std::move(opened.module));
                merged = std::move(opened.merged);
                if (!opened.mergeFailure.empty())
                    LogEngineError(EDBEngineError(opened.mergeFailure));
            } catch (const EDBEngineError &e) {
                throw DataOpenFailed{e};
            }
        };
        // The main window may delete itself on close; the guard sees that.
        QPointer<TFrmMain> mainWindow;
        try {
            SetDataWait(awaitData);
            mainWindow = new TFrmMain;
            // Also when the window did not ask for the data.
            SetDataWait({});
            awaitData();
        } catch (const DataOpenFailed &failed) {
            SetDataWait({});
            LogEngineError(failed.error);
            box(QString::fromUtf8(kDataMissingCaption),
                location::ProblemText({location::ClassifyOpenFailure(files.database, failed.error),
                                       files.database,
                                       files.perUser,
                                       {}}));
            return 1;
        } catch (...) {
            SetDataWait({});
            throw;
        }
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
