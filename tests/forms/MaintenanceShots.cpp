// Opens one maintenance window on a copy of the shipped database, for looking at it on a
// real display (scripts/screenshot.sh). Not a test: usage maintenance_shots SetDw|AddDw|SetFl|AddFl
#include "Maintenance.h"
#include "Statements.h"
#include "TApplication.h"
#include "TestSupport.h"
#include "UntAddDw.h"
#include "UntAddFl.h"
#include "UntSetDw.h"
#include "UntSetFl.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

#include <memory>

using namespace metrivo;

int main(int argc, char **argv) {
    TApplication app(argc, argv);
    const QString which = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("SetDw");
    test::TempDataDir dir;
    db::TDMMain dm(dir.DataDir());
    db::DMMain = &dm;
    const auto categories = db::ReadCategoryTable(dm);
    const int length = categories.at(0).Id;
    std::unique_ptr<QDialog> window;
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
    } else if (which == QLatin1String("SetFl")) {
        window = std::make_unique<TFrmSetFl>();
    } else {
        auto editor = std::make_unique<TFrmAddFl>();
        editor->FlatEdit1->setText(QStringLiteral("工分"));
        editor->FlatEdit2->setText(QStringLiteral("分"));
        window = std::move(editor);
    }
    window->move(40, 40);
    window->show();
    return app.exec();
}
