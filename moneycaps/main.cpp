// MoneyCaps: writes a money amount in Chinese capital numerals.

#include "ToolWindow.h"
#include "UnitJe.h"

int main(int argc, char **argv) {
    return metrivo::RunToolWindow<TFormJe>(argc, argv);
}
