#pragma once
// Backup and restore of the unit database through SQLite's online backup: a copy is taken
// inside one read transaction on the open connection, so it is consistent while this or
// another program writes, and a restore replaces the open database's content in one write
// transaction, so the program goes on with the same connection. Qt-free.

#include "SqlCipher.h"

#include <filesystem>
#include <string>

namespace metrivo::transfer {

// The file of the open connection's main database.
std::filesystem::path DatabaseFileOf(db::Connection &connection);

// Writes a copy of the open database to target, encrypted with the table password (under a
// salt of its own). Written beside target first and renamed into place, so a failure leaves
// target as it was. Throws TransferError (Chinese) when target cannot be written or is the
// open database's own file.
void BackupDatabase(db::Connection &source, const std::filesystem::path &target);

// Where a restore keeps the database it replaces: "<file>.bak-YYYYMMDD" beside it, "-2",
// "-3" ... after that when taken. today: YYYY-MM-DD.
std::filesystem::path KeptFileName(const std::filesystem::path &databaseFile,
                                   const std::string &today);

// Checks that chosen opens with the table password and is an undamaged unit database;
// throws TransferError naming what is wrong (Chinese) and changes nothing otherwise.
void CheckRestorable(const std::filesystem::path &chosen,
                     const std::filesystem::path &databaseFile);

// Restores chosen into the open database (databaseFile is its file): CheckRestorable, then
// the current content is kept at KeptFileName(databaseFile, today), then chosen's content
// replaces it. Returns the kept file. Throws TransferError (Chinese); the open database is
// unchanged when it does.
std::filesystem::path RestoreDatabase(db::Connection &working,
                                      const std::filesystem::path &databaseFile,
                                      const std::filesystem::path &chosen,
                                      const std::string &today);

} // namespace metrivo::transfer
