#include "UntMain.h"

TFrmMain::TFrmMain(QWidget *parent) : QMainWindow(parent) {}
