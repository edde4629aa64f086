#include "Startup.h"

#include "ProgramDir.h"
#include "ProgramFiles.h"
#include "TApplication.h"
#include "UntDM.h"
#include "UntFlash.h"
#include "UntMain.h"

#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>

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

// The engine's own table file; a folder or a dangling link of that name does not count.
bool UnitDatabasePresent(const std::filesystem::path &dataDir) {
    std::error_code error;
    return std::filesystem::is_regular_file(db::TDMMain::DatabaseFile(dataDir), error);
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
    const std::filesystem::path dataDir = QDir(ProgramDir()).filesystemAbsolutePath() / "data";
    if (!UnitDatabasePresent(dataDir)) {
        const auto box = options.ErrorBox ? options.ErrorBox : ShowDataMissingBox;
        box(QString::fromUtf8(kDataMissingCaption), QString::fromUtf8(kDataMissingText));
        return 1;
    }

    metrivo::SetApplicationTitle(QString::fromUtf8(kApplicationTitle));
    try {
        // Kept, hidden, until the end of the program, like every window of the start.
        std::unique_ptr<TFrmFlash> splash;
        const QString settingsFile = SettingsFilePath();
        const QDate today = QDate::currentDate();
        // Any other date, also a later one (the clock was set back), shows the splash.
        if (ReadLoadDate(settingsFile) != today) {
            // Written first, so that a start cut short during the splash does not show it
            // again today; a settings file that cannot be written is no reason to stop.
            WriteLoadDate(settingsFile, today);
            splash = std::make_unique<TFrmFlash>();
            splash->exec();
        }

        DataModuleScope dataModule(dataDir);
        // The main window may delete itself on close; the guard sees that.
        QPointer<TFrmMain> mainWindow = new TFrmMain;
        mainWindow->show();
        const int exitCode = app.exec();
        delete mainWindow.data();
        return exitCode;
    } catch (const std::exception &e) {
        app.HandleException(nullptr, e);
        return 1;
    }
}

} // namespace metrivo::app
