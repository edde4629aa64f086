// TempTool: converts a temperature between degrees Celsius and degrees Fahrenheit.

#include "ToolWindow.h"
#include "UnitWd.h"

int main(int argc, char **argv) {
    return metrivo::RunToolWindow<TFormWd>(argc, argv);
}
