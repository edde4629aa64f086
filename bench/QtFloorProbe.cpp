// The floor for ConvDesk's start: the smallest Qt Widgets program, one empty window of the
// main window's size. Prints the same phases as the ConvDesk probe (no data, no window
// contents) and ends after the first paint.

#include "StartupClock.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace {

class Window : public QWidget {
public:
    explicit Window(metrivo::bench::PhaseReport &report) : report_(report) {}

protected:
    void paintEvent(QPaintEvent *) override {
        if (painted_)
            return;
        painted_ = true;
        QTimer::singleShot(0, qApp, [this] {
            report_.Mark("paint");
            QCoreApplication::quit();
        });
    }

private:
    metrivo::bench::PhaseReport &report_;
    bool painted_ = false;
};

} // namespace

int main(int argc, char **argv) {
    metrivo::bench::PhaseReport report;
    report.Mark("exec");
    QApplication app(argc, argv);
    report.Mark("app");
    report.Mark("data");
    Window window(report);
    window.resize(390, 316);
    report.Mark("window");
    window.show();
    app.exec();
    report.Print();
    return 0;
}
