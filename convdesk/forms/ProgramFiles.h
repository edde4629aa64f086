#pragma once
// The files ConvDesk keeps: beside its executable, or in the user's own folders when it
// works on the user's copy of the database (see DataLocation.h).

#include "DataLocation.h"

#include <QString>

// syscfg.ini: section Last, keys LbName (the last category) and LoadDate (the last splash).
inline QString SettingsFilePath() {
    return metrivo::location::Locate().settingsFile;
}
