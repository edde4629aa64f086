#pragma once
// The folder of the running executable, against which every program file is found
// (data/, syscfg.ini, Error.log, HELP.TXT, Tools/), exactly as in an installation.

#include <QString>

namespace metrivo {

// The executable's folder, without a trailing separator.
QString ProgramDir();

// Points ProgramDir() at another folder (tests run windows against a temporary tree);
// an empty text restores the executable's folder.
void SetProgramDir(const QString &dir);

} // namespace metrivo
