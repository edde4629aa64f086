#pragma once
// Where ConvDesk's files live. Two layouts, told apart by what lies beside the program:
//
//   portable   data/Units.db, HELP.TXT and Tools/ beside the executable (the staged build
//              tree, a folder copied anywhere). The program works on data/Units.db and
//              writes syscfg.ini and Error.log beside itself, as long as it may write
//              there.
//   installed  the executable in bin/ with no data/ beside it, and the shipped files in
//              ../share/metrivo/ (Units.db, HELP.TXT); the tools beside it in bin/.
//
// Whenever the program's files may not be written (always in the installed layout), each
// user works on a copy of the shipped database in the user's data folder, made on the
// first start; syscfg.ini goes to the user's configuration folder and Error.log to the
// user's data folder. The shipped database is then only ever read.

#include "DatabaseProblem.h"
#include "ShippedMerge.h"

#include <QString>

#include <string>

namespace metrivo::location {

enum class Layout { Portable, Installed };

struct DataFiles {
    Layout layout = Layout::Portable;
    bool perUser = false;    // working on the user's own copy of the shipped database
    QString programDir;      // the executable's folder
    QString shippedDatabase; // delivered with the program; only read when perUser
    QString database;        // the database the program opens and writes
    QString settingsFile;    // syscfg.ini
    QString errorLog;        // Error.log
    QString helpFile;        // HELP.TXT
    QString toolsDir;        // the folder of TempTool and MoneyCaps
};

// The files for the program in programDir (ProgramDir() when empty). Looks at the file
// system only; creates nothing.
DataFiles Locate(const QString &programDir = QString());

// The user's own folders for Metrivo (QStandardPaths' AppDataLocation and
// AppConfigLocation of an application named "metrivo"), whatever the running program is
// called, so that ConvDesk and the command-line program share them.
QString UserDataFolder();
QString UserConfigFolder();

struct Diagnosis {
    Problem problem = Problem::None;
    QString file;          // the file the problem is with
    bool userCopy = false; // the file is the user's own copy
    QString detail;        // for CopyFailed: the reason
};

// Tests a database file without opening it as a database: Missing, Folder, Empty,
// Truncated, Plaintext, Unreadable, or None when it may be opened.
Problem InspectDatabaseFile(const QString &file);

// Classifies a failed open of file (see ClassifyDatabaseFailure).
Problem ClassifyOpenFailure(const QString &file, const std::exception &error);

// Makes the user's copy when it is needed and missing, then inspects the database the
// program will open. Never writes to the shipped database or to a database it finds
// unusable. Returns the diagnosis of the first problem, or Problem::None; a copy that
// failed for want of room is Problem::DiskFull.
Diagnosis PrepareDatabase(const DataFiles &files);

// The Chinese message for a diagnosis: what is wrong with which file, and what to do.
QString ProblemText(const Diagnosis &diagnosis);

// Brings the user's copy (open in copy) up to the shipped database when that carries a
// newer data version (see db::MergeShipped). Does nothing unless files.perUser. Returns an
// empty text, or the engine's message of a failure; the copy is then left as it was. What
// the merge did goes to *merged when given: its summary (what arrived under a clear name or
// was left out) is for the user, once.
std::string UpgradeUserCopy(const DataFiles &files, db::Connection &copy,
                            db::MergeResult *merged = nullptr);

} // namespace metrivo::location
