#include "UntDM.h"

#include "NameLookupIndex.h"
#include "NumberText.h"
#include "Schema.h"
#include "UnitListIndex.h"

#include <fstream>

#if !defined(METRIVO_TABLE_PASSWORD) || !defined(METRIVO_TABLE_SALT) || !defined(METRIVO_TABLE_KEY)
#error "METRIVO_TABLE_PASSWORD, METRIVO_TABLE_SALT and METRIVO_TABLE_KEY must be set by the build"
#endif
static_assert(sizeof(METRIVO_TABLE_SALT) == 33, "the salt is 16 bytes as hex");
static_assert(sizeof(METRIVO_TABLE_KEY) == 65, "the key is 32 bytes as hex");

namespace metrivo::db {

TDMMain *DMMain = nullptr;

std::string TablePassword() {
    return METRIVO_TABLE_PASSWORD;
}

namespace {

// SQLCipher's raw key with its salt: the key the password yields for that salt, so that
// SQLCipher derives nothing. Never logged or shown.
std::string RawKeyText() {
    return "x'" METRIVO_TABLE_KEY METRIVO_TABLE_SALT "'";
}

// SQLCipher keeps a file's salt unencrypted in its first 16 bytes. Lower-case hex; empty
// when the file is shorter or cannot be read.
std::string FileSaltHex(const std::filesystem::path &file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char salt[16] = {};
    if (!in.read(reinterpret_cast<char *>(salt), sizeof salt))
        return {};
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char byte : salt) {
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return hex;
}

std::string KeyText(const std::filesystem::path &file, const std::string &password) {
    return ChooseKeyForm(file, password) == KeyForm::Raw ? RawKeyText() : password;
}

// The file's journal mode, as the open connection reads it ("delete", "wal", ...).
std::string JournalMode(Connection &connection) {
    Statement mode(connection, "PRAGMA journal_mode");
    return mode.Step() ? mode.ColumnText(0) : std::string();
}

std::unique_ptr<Connection> OpenDatabase(const std::filesystem::path &file,
                                         const std::string &password, TDMMain::Access access,
                                         ReadOnlyCause &cause) {
    if (access == TDMMain::Access::ReadOnly) {
        auto connection = std::make_unique<Connection>(file, KeyText(file, password),
                                                       Connection::Mode::OpenReadOnly);
        VerifyUnitDatabase(*connection);
        cause = connection->WhyReadOnly();
        return connection;
    }
    auto connection =
        std::make_unique<Connection>(file, KeyText(file, password), Connection::Mode::OpenExisting);
    // Before anything is written: a damaged or foreign file is reported, never changed.
    VerifyUnitDatabase(*connection);
    cause = connection->WhyReadOnly();
    if (connection->ReadOnly())
        return connection; // nothing is written at all: no journal mode, no index
    // The rollback journal, never WAL: WAL rewrote the shipped file at its first start, left
    // a -wal beside it that a later file put in its place (a new version unpacked over the
    // old) would take as its own, and kept readers that may not write the folder from
    // reading it at all (SQLite 3.15 needs a writable -shm). Readers wait for a writer
    // through the busy handler instead. A file an older version left in WAL mode is
    // checkpointed and switched back here; asking costs one pragma on the common path.
    if (JournalMode(*connection) == "wal") {
        try {
            connection->Execute("PRAGMA journal_mode = DELETE");
        } catch (const EDBEngineError &e) {
            // Another program of an older version still has it open: it stays in WAL mode
            // until a later open. A -wal or -shm beside it that may not be written makes it
            // read-only, like a file that may not be written.
            if (ClassifyEngineError(e) != EngineFailure::ReadOnly)
                return connection;
            connection.reset();
            connection = std::make_unique<Connection>(file, KeyText(file, password),
                                                      Connection::Mode::OpenReadOnly);
            VerifyUnitDatabase(*connection);
            cause = ReadOnlyCause::Companion;
            return connection;
        }
    }
    AddUnitListIndexIfMissing(*connection);
    AddNameLookupIndexesIfMissing(*connection);
    return connection;
}

} // namespace

KeyForm ChooseKeyForm(const std::filesystem::path &file, const std::string &password) {
    return password == TablePassword() && FileSaltHex(file) == METRIVO_TABLE_SALT
               ? KeyForm::Raw
               : KeyForm::Password;
}

void VerifyUnitDatabase(Connection &connection) {
    for (const char *table : {kCategoryTable, kUnitTable})
        if (!TableExists(connection, table))
            throw EDBEngineError(std::string("no such table: ") + table, kNoUnitTablesCode);
}

std::unique_ptr<Connection> OpenUnitDatabaseReadOnly(const std::filesystem::path &file) {
    auto connection = std::make_unique<Connection>(file, KeyText(file, TablePassword()),
                                                   Connection::Mode::OpenReadOnly);
    VerifyUnitDatabase(*connection);
    return connection;
}

TDMMain::TDMMain(const std::filesystem::path &dataDir, Access access)
    : TDMMain(dataDir, TablePassword(), access) {}

TDMMain::TDMMain(const std::filesystem::path &dataDir, std::string password, Access access)
    : password_(std::move(password)),
      database_(OpenDatabase(DatabaseFile(dataDir), password_, access, readOnlyCause_)) {}

void CreateUnitDatabase(const std::filesystem::path &file, const std::string &password) {
    if (std::filesystem::exists(file))
        throw EDBEngineError("database file already exists: " + file.string());
    // With the table password the new file takes the build's salt and opens without
    // derivation; any other password gets a random salt as usual.
    Connection connection(file, password == TablePassword() ? RawKeyText() : password,
                          Connection::Mode::CreateNew);
    CreateCategoryTable(connection);
    CreateUnitTable(connection);
    CreateUnitListIndex(connection);
}

} // namespace metrivo::db
