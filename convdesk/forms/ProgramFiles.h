#pragma once
// The files ConvDesk keeps beside its executable.

#include "ProgramDir.h"

#include <QString>

// syscfg.ini: section Last, keys LbName (the last category) and LoadDate (the last splash).
inline QString SettingsFilePath() { return metrivo::ProgramDir() + QStringLiteral("/syscfg.ini"); }
