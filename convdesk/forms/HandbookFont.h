#pragma once
// The one font of the handbook's windows: 宋体 at 12 pixels where the system has it, else
// the Chinese sans-serif fonts a Linux desktop carries.

#include <QFont>
#include <QStringList>

QFont HandbookFont();
