#pragma once
// The data module: the one connection to the unit database through which every window
// reaches it. Created once, after the start-up check and before the main window; lives
// until the program ends. The statements take a Connection; the data module stands for its
// own wherever one is asked for.

#include "SqlCipher.h"

#include <filesystem>
#include <memory>
#include <string>

namespace metrivo::db {

class TDMMain {
    // Declared first: the password is registered before anything is opened.
    std::string password_;
    ReadOnlyCause readOnlyCause_ = ReadOnlyCause::None;
    std::unique_ptr<Connection> database_;

public:
    static constexpr const char *kDatabaseFileName = "Units.db";
    static std::filesystem::path DatabaseFile(const std::filesystem::path &dataDir) {
        return dataDir / kDatabaseFileName;
    }

    // ReadOnly: for readers that must never change the file (the command-line converter);
    // every write then fails with EDBEngineError and the journal mode is left as it is.
    // ReadWrite opens read-only, writing nothing, when the file or its folder may not be
    // written (see ReadOnly()).
    enum class Access { ReadWrite, ReadOnly };

    // Registers the table password, then opens the existing database in dataDir, leaving
    // it in the rollback-journal mode (a file in WAL mode is switched back). Nothing else
    // is written at the open but a missing unit list index.
    // Throws EDBEngineError when the file is missing, damaged or the password is wrong.
    explicit TDMMain(const std::filesystem::path &dataDir, Access access = Access::ReadWrite);
    TDMMain(const std::filesystem::path &dataDir, std::string password,
            Access access = Access::ReadWrite);

    Connection &Database() { return *database_; }
    // So that SelectUnits(dm, ...) and every other statement function runs on it.
    operator Connection &() { return *database_; }
    // True when every write would fail: the windows then offer no editing. WhyReadOnly
    // tells the reason (ReadOnlyCause::Requested for Access::ReadOnly).
    bool ReadOnly() const { return database_->ReadOnly(); }
    ReadOnlyCause WhyReadOnly() const { return readOnlyCause_; }
};

// The program's one data module; set by the start-up sequence (and by tests).
extern TDMMain *DMMain;

// The table password setting compiled into this build. Never logged or shown.
std::string TablePassword();

// Checks that the open database holds the tables LB and DW, writing nothing; reading the
// schema also has SQLite check the file's length against its header. Throws EDBEngineError
// with the engine's own message on a damaged file ("database disk image is malformed",
// ...) and "no such table: LB" (or DW) on a database that is no unit database, such as an
// empty file. It reads a few pages, not all: a damaged page further in fails its page check
// when it is first read, and the statement that reads it fails without writing. (Reading
// every page took 60 ms at every start once a database held 100,000 units.)
void VerifyUnitDatabase(Connection &connection);

// Opens a unit database file for reading only, keyed as the data module keys it, and
// verifies it (VerifyUnitDatabase). Never writes the file, a journal or a WAL beside it.
// Throws EDBEngineError as the data module does.
std::unique_ptr<Connection> OpenUnitDatabaseReadOnly(const std::filesystem::path &file);

// How the data module keys a file. Raw: the file carries the salt the build gave the shipped
// database and the password is the table password, so the key computed at build time for
// that salt is used and SQLCipher derives nothing (about 50 ms saved per open). Password:
// any other file or password; SQLCipher derives the key from the password and the file's
// own salt. Either way a wrong key fails at open. An unreadable file counts as Password.
enum class KeyForm { Raw, Password };
KeyForm ChooseKeyForm(const std::filesystem::path &file, const std::string &password);

// Creates an empty unit database (tables LB and DW) at file, encrypted with password (with
// the table password: under the build's salt, so that it opens with the raw key).
// Throws EDBEngineError when the file exists or cannot be written.
void CreateUnitDatabase(const std::filesystem::path &file, const std::string &password);

} // namespace metrivo::db
