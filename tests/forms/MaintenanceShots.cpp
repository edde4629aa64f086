// Opens one window on a copy of the shipped database, for looking at it on a real display
// (scripts/screenshot.sh). Not a test.
// Usage: maintenance_shots WINDOW [dark], WINDOW one of SetDw AddDw AddDwTemp SetFl AddFl
// DwJs FlJs Ls Import About TempTool MoneyCaps; dark: a dark desktop palette.
#include "HandbookStyle.h"
#include "ImportUnits.h"
#include "ProgramDir.h"
#include "ShotPalette.h"
#include "Statements.h"
#include "TApplication.h"
#include "TestSupport.h"
#include "TransferStatements.h"
#include "UnitJe.h"
#include "UnitWd.h"
#include "UntAbout.h"
#include "UntAddDw.h"
#include "UntAddFl.h"
#include "UntDwJs.h"
#include "UntFlJs.h"
#include "UntImport.h"
#include "UntLs.h"
#include "UntSetDw.h"
#include "UntSetFl.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <memory>

using namespace metrivo;

namespace {

// Import text for the Import window: two bracketed categories of unit lines, planned against the
// catalogue read from the copied database.
constexpr const char *kImported =
    "version: 2026-12-14\n[长度]\n米 = 1 米 | 用户\n步 = 0.75 米 | 用户\n"
    "英尺 = 0.3 米 | 用户\n[篮子]\n个 = 1 个 | 用户\n打 = 12 个 | 用户\n";

// The unit list on 温度 with 摄氏度 chosen, its editor opened over it.
std::unique_ptr<QWidget> TemperatureEditor() {
    auto list = std::make_unique<TFrmSetDw>();
    list->FlatComboBoxLb->setCurrentIndex(list->FlatComboBoxLb->findText(QStringLiteral("温度")));
    // The change handler runs after the index is set, so the unit list holds 温度's units before 摄氏度
    // is looked for; if it is not found, nothing is selected.
    list->FlatComboBoxLbChange();
    const auto found = list->RzListBox1->findItems(QStringLiteral("摄氏度"), Qt::MatchExactly);
    if (!found.isEmpty())
        list->RzListBox1->setCurrentItem(found.first());
    // The button is clicked 300 ms after the event loop starts, once the list is shown, so the
    // editor opens over it; the timer's context is the list, so it goes away with the list.
    QTimer::singleShot(300, list.get(), [window = list.get()] {
        window->findChild<QPushButton *>(QStringLiteral("FlatButton2"))->click();
    });
    return list;
}

} // namespace

int main(int argc, char **argv) {
    TApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // Without an argument, the unit list window opens.
    const QString which = args.value(1, QStringLiteral("SetDw"));
    // TempTool and MoneyCaps keep the desktop style, and with dark they get the plain dark
    // palette; every other window gets HandbookStyle and the palette derived from it.
    const bool tool = which == QLatin1String("TempTool") || which == QLatin1String("MoneyCaps");
    // ConvDesk's windows in its style; the tools keep the desktop's.
    if (!tool)
        QApplication::setStyle(new HandbookStyle(QApplication::style()->name()));
    if (args.contains(QStringLiteral("dark")))
        QApplication::setPalette(tool ? DarkDesktop() : HandbookPalette(DarkDesktop()));
    // A temporary data folder with its database; the program folder is set to its root, and
    // db::DMMain is pointed at this connection.
    test::TempDataDir dir;
    SetProgramDir(QString::fromStdString(dir.Root().string()));
    db::TDMMain dm(dir.DataDir());
    db::DMMain = &dm;
    const auto categories = db::ReadCategoryTable(dm);
    // The first category's id; AddDw opens its second listed unit in edit mode and dereferences
    // its ReferenceId, so that unit must have one.
    const int length = categories.at(0).Id;
    std::unique_ptr<QWidget> window;
    if (which == QLatin1String("SetDw")) {
        window = std::make_unique<TFrmSetDw>();
    } else if (which == QLatin1String("AddDw")) {
        auto editor = std::make_unique<TFrmAddDw>();
        const auto units = db::SelectListedUnits(dm, length);
        const auto &unit = units.at(1);
        editor->EditMode = true;
        editor->CategoryId = length;
        editor->UnitId = unit.Id;
        editor->LoadRefUnits(length);
        editor->SelectReference(*unit.ReferenceId);
        editor->ShowUnit(QString::fromStdString(unit.Name), unit.Factor);
        window = std::move(editor);
    } else if (which == QLatin1String("AddDwTemp")) {
        window = TemperatureEditor();
    } else if (which == QLatin1String("SetFl")) {
        window = std::make_unique<TFrmSetFl>();
    } else if (which == QLatin1String("AddFl")) {
        auto editor = std::make_unique<TFrmAddFl>();
        editor->FlatEdit1->setText(QStringLiteral("工分"));
        editor->FlatEdit2->setText(QStringLiteral("分"));
        window = std::move(editor);
    } else if (which == QLatin1String("DwJs")) {
        window = std::make_unique<TFrmDwJs>();
    } else if (which == QLatin1String("FlJs")) {
        window = std::make_unique<TFrmFlJs>();
    } else if (which == QLatin1String("Ls")) {
        window = std::make_unique<TFrmLs>();
    } else if (which == QLatin1String("Import")) {
        const auto file = transfer::ReadImportFile(kImported);
        window = std::make_unique<TFrmImport>(
            QStringLiteral("/home/用户/单位.txt"),
            transfer::PlanImport(file, db::ReadStoredCatalogue(dm.Database())));
    } else if (which == QLatin1String("About")) {
        window = std::make_unique<TFrmAbout>();
    } else if (which == QLatin1String("TempTool")) {
        window = std::make_unique<TFormWd>();
    } else {
        // Any other name, MoneyCaps included, opens TFormJe.
        window = std::make_unique<TFormJe>();
    }
    // Placed at a fixed position before being shown.
    window->move(40, 40);
    window->show();
    return app.exec();
}
