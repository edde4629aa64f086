// ConvDesk's start-up for tests: the same handler and start-up sequence as the program,
// with every box answered automatically and what happened written to standard output,
// one event a line:
// A line break inside a field is written as the two characters \n.
//   BOX <tab> caption <tab> text     the start-up's refusal box (answered at once)
//   MODAL <tab> caption <tab> text   any other message box (answered with OK)
//   SPLASH <tab> LoadDate in syscfg.ini <tab> data module "none" or "created"
//   SPLASH-CLOSED <tab> ticks
//   MAIN                             the main window is shown; the loop is then ended
//   SWITCHED <tab> category          with the argument "switch": the second category was
//                                    picked as a user would, then the window was closed
//   EXIT <tab> code

#include "ProgramFiles.h"
#include "SqlCipher.h"
#include "Startup.h"
#include "TApplication.h"
#include "UntDM.h"
#include "UntException.h"
#include "UntFlash.h"
#include "UntMain.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QMessageBox>
#include <QSettings>
#include <QTimer>

#include <cstdio>

namespace {

void Report(const QStringList &fields) {
    QString line = fields.join(QLatin1Char('\t'));
    line.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
}

// Picks the second category in the box, as a click would, then closes the window.
void SwitchAndClose(TFrmMain *main) {
    auto *box = main->findChild<QComboBox *>(QStringLiteral("FlatComboBoxLb"));
    box->setCurrentIndex(1);
    emit box->activated(1);
    Report({QStringLiteral("SWITCHED"), box->currentText()});
    main->close();
    QCoreApplication::quit();
}

// Ends the program as soon as no box of the start is waiting for an answer.
void QuitOnceNoBoxIsOpen() {
    QTimer::singleShot(0, qApp, [] {
        if (QApplication::activeModalWidget())
            QTimer::singleShot(50, qApp, &QuitOnceNoBoxIsOpen);
        else
            QCoreApplication::quit();
    });
}

class Observer : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Show) {
            if (qobject_cast<TFrmFlash *>(watched)) {
                const QSettings ini(SettingsFilePath(), QSettings::IniFormat);
                Report({QStringLiteral("SPLASH"),
                        ini.value(QStringLiteral("Last/LoadDate")).toString(),
                        metrivo::db::DMMain ? QStringLiteral("created") : QStringLiteral("none")});
            } else if (auto *main = qobject_cast<TFrmMain *>(watched)) {
                Report({QStringLiteral("MAIN")});
                if (QCoreApplication::arguments().contains(QStringLiteral("switch")))
                    QTimer::singleShot(0, main, [main] { SwitchAndClose(main); });
                else
                    QuitOnceNoBoxIsOpen();
            }
        } else if (event->type() == QEvent::Hide) {
            if (auto *splash = qobject_cast<TFrmFlash *>(watched))
                Report({QStringLiteral("SPLASH-CLOSED"), QString::number(splash->FlashTicks)});
        }
        return false;
    }
};

} // namespace

int main(int argc, char **argv) {
    metrivo::TApplication app(argc, argv, metrivo::db::PrepareCrypto);
    metrivo::app::ExceptionHandlerScope exceptionHandler(app);
    Observer observer;
    app.installEventFilter(&observer);

    QTimer answerer;
    answerer.setInterval(20);
    QObject::connect(&answerer, &QTimer::timeout, &app, [] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            Report({QStringLiteral("MODAL"), box->windowTitle(), box->text()});
            box->button(QMessageBox::Ok)->click();
        }
    });
    answerer.start();

    metrivo::app::StartupOptions options;
    options.ErrorBox = [](const QString &caption, const QString &text) {
        Report({QStringLiteral("BOX"), caption, text});
    };
    const int exitCode = metrivo::app::RunStartup(app, options);
    Report({QStringLiteral("EXIT"), QString::number(exitCode)});
    return exitCode;
}
