#pragma once
// The program's two globals, the data module (db::DMMain) and the program folder
// (ProgramDir()), set for the life of an object and put back however the scope is left: an
// assertion that returns early cannot leave DMMain pointing at a destroyed data module or
// ProgramDir() at a removed folder.

#include "ProgramDir.h"
#include "UntDM.h"

#include <QApplication>
#include <QPalette>
#include <QString>

#include <filesystem>

namespace metrivo::test {

// Makes `dm` the program's data module; the one before comes back with the object's end.
class DataModuleScope {
public:
    explicit DataModuleScope(db::TDMMain &dm) : saved_(db::DMMain) { db::DMMain = &dm; }
    ~DataModuleScope() { db::DMMain = saved_; }
    DataModuleScope(const DataModuleScope &) = delete;
    DataModuleScope &operator=(const DataModuleScope &) = delete;

private:
    db::TDMMain *saved_;
};

// The application's palette for one test, the one before restored after it.
class PaletteScope {
public:
    explicit PaletteScope(const QPalette &palette) : saved_(QApplication::palette()) {
        QApplication::setPalette(palette);
    }
    ~PaletteScope() { QApplication::setPalette(saved_); }
    PaletteScope(const PaletteScope &) = delete;
    PaletteScope &operator=(const PaletteScope &) = delete;

private:
    QPalette saved_;
};

// Points ProgramDir() at `dir`; the folder before comes back with the object's end.
class ProgramDirScope {
public:
    explicit ProgramDirScope(const QString &dir) : saved_(ProgramDir()) { SetProgramDir(dir); }
    explicit ProgramDirScope(const std::filesystem::path &dir)
        : ProgramDirScope(QString::fromStdString(dir.string())) {}
    ~ProgramDirScope() { SetProgramDir(saved_); }
    ProgramDirScope(const ProgramDirScope &) = delete;
    ProgramDirScope &operator=(const ProgramDirScope &) = delete;

private:
    QString saved_;
};

} // namespace metrivo::test
