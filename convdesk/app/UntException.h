#pragma once
// The application-wide error handler of ConvDesk: every exception that escapes an event
// handler (or the start-up) is appended to Error.log beside the executable and then shown
// as a short Chinese message, not at all, or by the standard exception display.

#include <QDateTime>
#include <QFile>

#include <exception>
#include <functional>

class QObject;

namespace metrivo {
class TApplication;
}

namespace metrivo::app {

class TExceptionHandler {
public:
    // Writes the record, then tells the user. Never throws; a log that cannot be created
    // or written loses only the record.
    void AppException(QObject *sender, const std::exception &e);
    // Writes the record only, for a failure the caller tells the user about in its own
    // words (or not at all). Never throws.
    void LogException(const std::exception &e);

    // The clock the record's date and time are read from; tests set a fixed one.
    std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };

private:
    // Appends the record in the local text encoding; false when it could not be written.
    bool AppendToLog(const QByteArray &record);

    QFile LogFile; // bound to the log's path anew for each record, open only while writing
};

// The single handler, from InitExceptionHandler to DoneExceptionHandler.
extern TExceptionHandler *ExceptionHandler;

// Creates the handler and makes it the application's reaction to escaped exceptions.
void InitExceptionHandler(TApplication &app);
// Restores the standard reaction, then frees the handler.
void DoneExceptionHandler(TApplication &app);

// Installs the handler for the lifetime of the scope.
class ExceptionHandlerScope {
public:
    explicit ExceptionHandlerScope(TApplication &app) : app_(app) { InitExceptionHandler(app_); }
    ~ExceptionHandlerScope() { DoneExceptionHandler(app_); }
    ExceptionHandlerScope(const ExceptionHandlerScope &) = delete;
    ExceptionHandlerScope &operator=(const ExceptionHandlerScope &) = delete;

private:
    TApplication &app_;
};

// Path of the log: Error.log in the executable's folder, or in the user's data folder
// when the program works on the user's own copy of the database.
QString ErrorLogPath();

} // namespace metrivo::app
