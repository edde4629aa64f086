// TempTool: converts a temperature between degrees Celsius, degrees Fahrenheit and kelvin.

#include "ToolWindow.h"
#include "UnitWd.h"

int main(int argc, char **argv) {
    return metrivo::RunToolWindow<TFormWd>(argc, argv);
}
