// Opens the main window on a copy of the shipped database in the handbook's style, for
// looking at it on a real display (scripts/screenshot.sh). Not a test.
// Usage: main_window_shots [dark] [table]: a dark desktop palette; the table of every unit.
#include "HandbookStyle.h"
#include "ProgramDir.h"
#include "TApplication.h"
#include "TestSupport.h"
#include "UntMain.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

using namespace metrivo;

namespace {

QPalette DarkDesktop() {
    QPalette dark;
    const QColor window(0x35, 0x35, 0x35), base(0x2A, 0x2A, 0x2A), text(0xEE, 0xEE, 0xEE);
    for (const auto &[role, colour] :
         {std::pair{QPalette::Window, window}, std::pair{QPalette::WindowText, text},
          std::pair{QPalette::Base, base}, std::pair{QPalette::AlternateBase, window},
          std::pair{QPalette::Text, text}, std::pair{QPalette::Button, window},
          std::pair{QPalette::ButtonText, text},
          std::pair{QPalette::Highlight, QColor(0x2A, 0x82, 0xDA)},
          std::pair{QPalette::HighlightedText, QColor(Qt::black)},
          std::pair{QPalette::PlaceholderText, QColor(0x90, 0x90, 0x90)},
          std::pair{QPalette::Light, window.lighter(150)},
          std::pair{QPalette::Mid, window.darker(120)},
          std::pair{QPalette::Dark, window.darker(150)}})
        dark.setColor(role, colour);
    return dark;
}

} // namespace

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
    window.findChild<QLineEdit *>(QStringLiteral("FlatEdit1"))->setText(QStringLiteral("123456.5"));
    return app.exec();
}
