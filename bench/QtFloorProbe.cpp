// The floor for ConvDesk's start: the smallest Qt Widgets program, one empty window of the
// main window's size. Prints the same phases as the ConvDesk probe (no data, no window
// contents) and ends after the first paint; with --stay it stays open like a real program
// (map_probe reads its resident set and ends it).

#include "StartupClock.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace {

class Window : public QWidget {
public:
    Window(metrivo::bench::PhaseReport &report, bool stay) : report_(report), stay_(stay) {}

protected:
    void paintEvent(QPaintEvent *) override {
        if (painted_ || stay_)
            return;
        painted_ = true;
        QTimer::singleShot(0, qApp, [this] {
            report_.Mark("paint");
            QCoreApplication::quit();
        });
    }

private:
    metrivo::bench::PhaseReport &report_;
    bool stay_;
    bool painted_ = false;
};

} // namespace

int main(int argc, char **argv) {
    metrivo::bench::PhaseReport report;
    report.Mark("exec");
    QApplication app(argc, argv);
    report.Mark("app");
    report.Mark("data");
    Window window(report, app.arguments().contains(QStringLiteral("--stay")));
    window.resize(514, 474);
    report.Mark("window");
    window.show();
    app.exec();
    report.Print();
    return 0;
}
