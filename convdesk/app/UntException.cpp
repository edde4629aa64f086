#include "UntException.h"

#include "DataLocation.h"
#include "ErrorReport.h"
#include "TApplication.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QStringEncoder>
#include <QWidget>

namespace metrivo::app {

TExceptionHandler *ExceptionHandler = nullptr;

QString ErrorLogPath() {
    return location::Locate().errorLog;
}

void TExceptionHandler::AppException(QObject * /*sender*/, const std::exception &e) {
    LogException(e);
    const ErrorReaction reaction = TranslateError(e);
    switch (reaction.display) {
    case ErrorDisplay::Silent:
        return;
    case ErrorDisplay::Translated: {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("警告"),
                        QString::fromStdString(reaction.text), QMessageBox::Ok);
        box.exec();
        return;
    }
    case ErrorDisplay::Standard:
        ShowStandardException(e);
        return;
    }
}

void TExceptionHandler::LogException(const std::exception &e) {
    const QString message = ExceptionMessage(e);
    const QString className = ExceptionClassName(e);

    QString caption;
    if (const QWidget *active = QApplication::activeWindow())
        caption = active->windowTitle();

    // One reading of the clock for both, so that a record made at midnight cannot pair
    // one day's date with the next day's time.
    const QDateTime now = Now();
    const QLocale locale;
    const std::string record =
        ErrorRecord(locale.toString(now.date(), QLocale::ShortFormat).toStdString(),
                    locale.toString(now, locale.timeFormat(QLocale::LongFormat)).toStdString(),
                    caption.toStdString(), className.toStdString(), message.toStdString());
    // The system's own encoding, as every other plain text file of the user's; characters
    // it cannot hold become its replacement character.
    QStringEncoder toLocal(QStringConverter::System);
    AppendToLog(toLocal(QString::fromStdString(record)));
}

bool TExceptionHandler::AppendToLog(const QByteArray &record) {
    const QString path = ErrorLogPath();
    // The user's data folder may not exist yet when the first thing to happen is a failure.
    QDir().mkpath(QFileInfo(path).path());
    LogFile.setFileName(path);
    if (!LogFile.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const bool written = LogFile.write(record) == record.size();
    LogFile.close();
    return written && LogFile.error() == QFileDevice::NoError;
}

void InitExceptionHandler(TApplication &app) {
    ExceptionHandler = new TExceptionHandler;
    app.SetExceptionHook([](QObject *sender, const std::exception &e) {
        if (ExceptionHandler)
            ExceptionHandler->AppException(sender, e);
    });
}

void DoneExceptionHandler(TApplication &app) {
    app.SetExceptionHook({});
    delete ExceptionHandler;
    ExceptionHandler = nullptr;
}

} // namespace metrivo::app
