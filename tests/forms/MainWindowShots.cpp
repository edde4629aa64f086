// Opens the main window on a copy of the shipped database in the handbook's style, for
// looking at it on a real display (scripts/screenshot.sh). Not a test.
// Usage: main_window_shots [dark] [table] [mixed]: a dark desktop palette; the table of every
// unit; 英尺;英寸 as the target.
#include "HandbookStyle.h"
#include "ProgramDir.h"
#include "ShotPalette.h"
#include "TApplication.h"
#include "TestSupport.h"
#include "UnitListView.h"
#include "UntMain.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

using namespace metrivo;

int main(int argc, char **argv) {
    TApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    QApplication::setStyle(new HandbookStyle(QApplication::style()->name()));
    if (args.contains(QStringLiteral("dark")))
        QApplication::setPalette(HandbookPalette(DarkDesktop()));
    test::TempDataDir dir;
    SetProgramDir(QString::fromStdString(dir.Root().string()));
    db::TDMMain dm(dir.DataDir());
    db::DMMain = &dm;
    TFrmMain window;
    if (args.contains(QStringLiteral("table")))
        window.findChild<QAction *>(QStringLiteral("ShowTable"))->trigger();
    window.move(20, 20);
    window.show();
    if (args.contains(QStringLiteral("mixed"))) {
        auto *target = window.findChild<UnitListView *>(QStringLiteral("RzListBoxDw2"));
        for (int row = 0; row < target->count(); ++row)
            if (target->text(row) == QStringLiteral("英尺;英寸"))
                target->setCurrentRow(row);
    }
    window.findChild<QLineEdit *>(QStringLiteral("FlatEdit1"))->setText(QStringLiteral("123456.5"));
    return app.exec();
}
