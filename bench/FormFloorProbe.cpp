// What the main window's form costs by itself: ConvDesk's application object, font and style
// and the main window's widgets as its form builds them, shown without data (no database, no
// lists filled, no settings read). Beside qt_floor_probe (an empty window) and ConvDesk in
// map_probe, it tells how much of the start is the form and how much the program's own work.
// With --stay it stays open like a real program (map_probe reads its resident set and ends it).

#include "HandbookFont.h"
#include "HandbookStyle.h"
#include "TApplication.h"
#include "ui_FrmMain.h"

#include <QMainWindow>

int main(int argc, char **argv) {
    metrivo::TApplication app(argc, argv);
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    QApplication::setFont(HandbookFont());
    QApplication::setStyle(new HandbookStyle(QApplication::style()->name()));
    QMainWindow window;
    Ui::TFrmMain form;
    form.setupUi(&window);
    window.resize(514, 474);
    window.show();
    if (!app.arguments().contains(QStringLiteral("--stay")))
        return 0;
    return app.exec();
}
