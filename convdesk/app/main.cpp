// ConvDesk: the unit-conversion handbook.

#include "ProgramDir.h"
#include "TApplication.h"
#include "UntDM.h"
#include "UntMain.h"

#include <memory>

using namespace metrivo;

int main(int argc, char **argv) {
    TApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Metrivo"));
    try {
        const std::filesystem::path dataDir = (ProgramDir() + "/data").toStdString();
        auto dm = std::make_unique<db::TDMMain>(dataDir);
        db::DMMain = dm.get();
        TFrmMain main;
        main.show();
        const int rc = app.exec();
        db::DMMain = nullptr;
        return rc;
    } catch (const std::exception &e) {
        app.HandleException(nullptr, e);
        return 1;
    }
}
