#pragma once
// The start-up sequence of ConvDesk: the presence test of the unit database, the
// application title, the daily splash, then the data module and the main window and the
// message loop.

#include "DataLocation.h"

#include <QDate>
#include <QString>

#include <functional>

namespace metrivo {
class TApplication;
}

namespace metrivo::app {

inline constexpr const char *kApplicationTitle = "Metrivo";
inline constexpr const char *kDataMissingCaption = "错误";
inline constexpr const char *kDataMissingText = location::kDataMissingText;

// LoadDate when it is absent, empty or not a date.
inline QDate DefaultLoadDate() {
    return {1990, 1, 1};
}

struct StartupOptions {
    // Tells the user that the data files are missing or unusable (caption, text) and returns
    // once the box is answered.
    // Empty: the real message box (stop icon, one OK button).
    std::function<void(const QString &caption, const QString &text)> ErrorBox;
};

// LoadDate of section Last in the settings file: written as yyyy-MM-dd, read as year,
// month and day with or without leading zeros. DefaultLoadDate() when the file, the key or a
// readable date is missing.
QDate ReadLoadDate(const QString &settingsFile);
// Writes LoadDate; false when the file could not be written (the start goes on anyway).
bool WriteLoadDate(const QString &settingsFile, QDate date);

// Runs the start-up sequence on the files of the program folder (ProgramDir, see
// DataLocation.h) and then the message loop. Returns the loop's exit code, or 1 when the
// database is missing or unusable (after the box; the engine's message is logged) or the
// main window could not be created (after the error handler).
int RunStartup(TApplication &app, const StartupOptions &options = {});

} // namespace metrivo::app
