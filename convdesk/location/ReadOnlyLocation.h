#pragma once
// Which layout a program folder is and the unit database a program that only reads it uses,
// found with the standard library alone, so that the command-line program starts without
// Qt. Locate in DataLocation.h builds ConvDesk's files on the same layout.

#include <filesystem>

namespace metrivo::location {

struct ProgramFolder {
    bool installed = false;                // else portable (see DataLocation.h)
    bool perUser = false;                  // each user works on a copy of the shipped database
    std::filesystem::path shareDir;        // installed: ../share/metrivo beside bin/
    std::filesystem::path shippedDatabase; // the database delivered with the program
};

// The layout of the program in programDir. Looks at the file system only.
ProgramFolder InspectProgramFolder(const std::filesystem::path &programDir);

// For the program in programDir: the user's own copy where ConvDesk keeps one and has made
// it, else the database of the layout (which a reader may read even where ConvDesk would
// make a user's copy first). Looks at the file system only.
std::filesystem::path DatabaseToRead(const std::filesystem::path &programDir);

// The user's data folder for Metrivo, as UserDataFolder() gives it.
std::filesystem::path UserDataFolderPath();

// Where the user's own copy of the folder's shipped database lives (whether made yet or
// not): Units.db in the user's data folder, or in its subfolder "user" where that would be
// the shipped file itself, as after an installation into ~/.local (share/metrivo is then
// the user's data folder). The user's files never share a path with what an install writes.
std::filesystem::path UserCopyPath(const ProgramFolder &folder);
inline constexpr const char *kUserCopySubfolder = "user";
// True when the user's copy goes into that subfolder.
bool CopyKeptInSubfolder(const ProgramFolder &folder);

// Whether the running user may write a file (or folder), by the same access check SQLite
// and QFileInfo::isWritable make.
bool Writable(const std::filesystem::path &path);

} // namespace metrivo::location
