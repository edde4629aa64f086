#pragma once
// The file menu's export, import, backup and restore: each asks for a file, does its work
// through the Qt-free transfer code on the data module's connection, and tells the outcome
// in a box. A refusal (a file not valid, not readable or not writable) is told in Chinese and
// changes nothing; an engine failure propagates to the slot's guard. Each command in two
// halves: the one the menu calls asks for the file, the other takes it (what tests call).

#include "ExportUnits.h"

#include <QString>

class QWidget;

namespace metrivo::forms {

// currentCategory: offered as the third scope beside the user's units and all units.
void ExportUnitsCommand(QWidget *parent, const QString &currentCategory);
void ExportUnitsTo(QWidget *parent, const QString &file, const transfer::ExportScope &scope);

// True when the database changed (the window then reloads).
bool ImportUnitsCommand(QWidget *parent);
bool ImportUnitsFrom(QWidget *parent, const QString &file);

void BackupCommand(QWidget *parent);
void BackupTo(QWidget *parent, const QString &file);

// After a confirmation naming what will be replaced and where it is kept. True when the
// database was replaced.
bool RestoreCommand(QWidget *parent);
bool RestoreFrom(QWidget *parent, const QString &file);

} // namespace metrivo::forms
