// TempTool: converts a temperature between degrees Celsius and degrees Fahrenheit.

#include "TApplication.h"
#include "UnitWd.h"

int main(int argc, char **argv) {
    metrivo::TApplication app(argc, argv);
    metrivo::SetApplicationTitle(QString::fromUtf8(TForm1::kApplicationTitle));
    TForm1 form;
    form.show();
    return app.exec();
}
