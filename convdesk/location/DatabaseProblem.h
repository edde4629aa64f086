#pragma once
// What keeps a unit database file from being used, and how the user is told, without Qt:
// ConvDesk's start-up box and the command line's message say the same.

#include "SqlCipher.h"

#include <exception>
#include <filesystem>
#include <string>

namespace metrivo::location {

// The presence test's message, when no database can be found anywhere.
inline constexpr const char *kDataMissingText = "数据文件丢失,系统不能被正常启动,请重新安装本软件!";

enum class Problem {
    None,
    Missing,         // no database anywhere: the presence test's message
    Folder,          // a folder in the file's place
    Empty,           // 0 bytes
    Truncated,       // not a whole number of pages
    Plaintext,       // an unencrypted SQLite database
    NotDecryptable,  // encrypted otherwise, or random bytes
    Damaged,         // the engine found pages it cannot read (and only then)
    NotUnitDatabase, // a database without the tables LB and DW
    Unreadable,      // no permission, or the folder cannot be reached
    DiskFull,        // no room on the disk for what the start must write
    IoError,         // the disk or file system failed
    ReadOnly,        // the file or a file beside it may not be written, and must be
    Locked,          // another program holds a lock on it
    OpenFailed,      // any other failure of the engine
    CopyFailed,      // the user's copy could not be made
};

// Tests a database file without opening it as a database: Missing, Folder, Empty,
// Truncated, Plaintext, Unreadable, or None when it may be opened.
Problem InspectDatabasePath(const std::filesystem::path &file);

// Classifies a failed open of (or write to) file: what the file itself shows first, then
// the engine's result code carried by the error. Never Damaged unless the engine said
// the file is corrupt.
Problem ClassifyDatabaseFailure(const std::filesystem::path &file, const std::exception &error);

// The message for a problem with the file named fileName (as shown to the user): what is
// wrong and what to do, in Chinese (UTF-8). userCopy: the file is the user's own copy of
// the shipped database, which the program can make again. detail: for CopyFailed, why.
// Only a broken file is ever advised to be deleted, and only the user's own copy.
std::string ProblemMessage(Problem problem, const std::string &fileName, bool userCopy,
                           const std::string &detail = {});

// Why a database opened read-only, in Chinese (UTF-8); empty for ReadOnlyCause::None.
std::string ReadOnlyReason(db::ReadOnlyCause cause);

} // namespace metrivo::location
