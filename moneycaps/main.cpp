// MoneyCaps: writes a money amount in Chinese capital numerals.

#include "TApplication.h"
#include "UnitJe.h"

int main(int argc, char **argv) {
    metrivo::TApplication app(argc, argv);
    metrivo::SetApplicationTitle(QString::fromUtf8(TForm1::kApplicationTitle));
    TForm1 form;
    form.show();
    return app.exec();
}
