// ConvDesk's real start-up, timed: the same application object, exception handler and
// start-up sequence as the program, on the program folder given as the first argument.
// Prints the phases (microseconds) and ends after the main window's first paint:
//   exec     process start to main (exec, dynamic linking, static initialisers)
//   app      the application object
//   data     start-up checks and the data module (opening the database)
//   window   the main window's constructor (categories, units, remembered pair)
//   paint    show and first paint
// The folder's syscfg.ini must already hold today's LoadDate, or the splash shows.

#include "ProgramDir.h"
#include "SessionBus.h"
#include "Startup.h"
#include "StartupClock.h"
#include "TApplication.h"
#include "UntException.h"
#include "UntMain.h"

#include <QTimer>

namespace {

// Marks the phases from the events the main window receives.
class Watcher : public QObject {
public:
    explicit Watcher(metrivo::bench::PhaseReport &report) : report_(report) {}
    bool eventFilter(QObject *watched, QEvent *event) override {
        auto *widget = qobject_cast<QWidget *>(watched);
        TFrmMain *window = widget ? qobject_cast<TFrmMain *>(widget->window()) : nullptr;
        if (!window)
            return false;
        if (!constructing_) {
            constructing_ = true; // its first child is being added
            report_.Mark("data");
        } else if (event->type() == QEvent::Show && watched == window && !shown_) {
            shown_ = true;
            report_.Mark("window");
        } else if (event->type() == QEvent::Paint && shown_ && !painted_) {
            painted_ = true;
            // After the whole window is painted and flushed.
            QTimer::singleShot(0, qApp, [this] {
                report_.Mark("paint");
                QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    metrivo::bench::PhaseReport &report_;
    bool constructing_ = false, shown_ = false, painted_ = false;
};

} // namespace

int main(int argc, char **argv) {
    metrivo::bench::PhaseReport report;
    report.Mark("exec");
    metrivo::app::SkipSessionBusAutolaunch();
    metrivo::TApplication app(argc, argv);
    metrivo::app::ExceptionHandlerScope exceptionHandler(app);
    report.Mark("app");
    if (argc > 1)
        metrivo::SetProgramDir(QString::fromLocal8Bit(argv[1]));
    Watcher watcher(report);
    app.installEventFilter(&watcher);
    const int exitCode = metrivo::app::RunStartup(app);
    app.removeEventFilter(&watcher);
    report.Print();
    return exitCode;
}
