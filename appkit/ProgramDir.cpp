/*
 * ProgramDir returns a process-wide override, kept in a function-local static, when it is
 * non-empty; otherwise the executable's folder.
 */
#include "ProgramDir.h"

#include <QCoreApplication>

namespace metrivo {

namespace {
QString &Override() {
    static QString dir;
    return dir;
}
} // namespace

QString ProgramDir() {
    return Override().isEmpty() ? QCoreApplication::applicationDirPath() : Override();
}

void SetProgramDir(const QString &dir) {
    Override() = dir;
}

} // namespace metrivo
