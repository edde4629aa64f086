#define SQLITE_HAS_CODEC 1
#include "SqlCipher.h"

#include "NumberText.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <sqlcipher/sqlite3.h>

#include <cctype>
#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace metrivo::db {

namespace {

constexpr int kLockRetries = 15;
constexpr int kLockRetryMs = 100;

int BusyHandler(void *, int attempts) {
    if (attempts >= kLockRetries)
        return 0;
    sqlite3_sleep(kLockRetryMs);
    return 1;
}

// SQLCipher needs OpenSSL's built-in algorithms only: the system's OpenSSL configuration
// file and the error texts are not worth reading and parsing on every start. Nor is the
// legacy table of every cipher's and digest's names (and the provider's name map that is
// copied from it, object identifiers printed as text): SQLCipher 3 looks up one cipher by
// name, the rest it fetches from the provider. That was a tenth of a command-line call.
void InitCrypto() {
    static const int done = [] {
        const int ok = OPENSSL_init_crypto(
            OPENSSL_INIT_NO_LOAD_CONFIG | OPENSSL_INIT_NO_LOAD_CRYPTO_STRINGS |
                OPENSSL_INIT_NO_ADD_ALL_CIPHERS | OPENSSL_INIT_NO_ADD_ALL_DIGESTS,
            nullptr);
        EVP_add_cipher(EVP_aes_256_cbc());
        return ok;
    }();
    (void)done;
}

} // namespace

void PrepareCrypto() {
    InitCrypto();
    // The page cipher, the page HMAC's digests (SHA1 for this file format, SHA512 for
    // SQLCipher 4's) and the key derivation; fetched once, they stay in OpenSSL's cache.
    EVP_CIPHER_free(EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr));
    EVP_MD_free(EVP_MD_fetch(nullptr, "SHA1", nullptr));
    EVP_MD_free(EVP_MD_fetch(nullptr, "SHA512", nullptr));
    EVP_KDF_free(EVP_KDF_fetch(nullptr, "PBKDF2", nullptr));
}

namespace {

// A file name as an SQLite URI: every byte but the unreserved ones and "/" escaped.
std::string Uri(const std::filesystem::path &file, const char *query) {
    static const char digits[] = "0123456789ABCDEF";
    std::error_code error;
    std::string uri = "file:";
    for (const char c : std::filesystem::absolute(file, error).string()) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            uri += c;
        } else {
            uri += '%';
            uri += digits[byte >> 4];
            uri += digits[byte & 15];
        }
    }
    return uri + query;
}

// Whether this process may write path, and whether anybody may at all: root may write a
// file of mode 444, but whoever made it so meant it to be kept.
bool Writable(const std::filesystem::path &path, int how = W_OK) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && (info.st_mode & 0222) != 0 &&
           ::access(path.c_str(), how) == 0;
}

// The extended code of the failure rc on db (when db has one).
int FailureCode(sqlite3 *db, int rc) {
    if (!db || sqlite3_errcode(db) != (rc & 0xff))
        return rc;
    const int code = sqlite3_extended_errcode(db);
    // The engine calls some writes that find the disk full (growing -shm, syncing) I/O
    // errors; the system's own error tells them apart.
    const int error = sqlite3_system_errno(db);
    if ((code & 0xff) == SQLITE_IOERR && (error == ENOSPC || error == EDQUOT))
        return SQLITE_FULL;
    return code;
}

} // namespace

Connection::Connection(const std::filesystem::path &file, std::string_view key, Mode mode) {
    InitCrypto();
    std::error_code error;
    if (mode == Mode::OpenReadOnly) {
        cause_ = ReadOnlyCause::Requested;
    } else if (mode == Mode::OpenExisting && std::filesystem::is_regular_file(file, error)) {
        // A journal is made beside the file at every write: a folder that cannot take
        // one makes the file read-only too.
        if (!Writable(file))
            cause_ = ReadOnlyCause::File;
        else if (!Writable(std::filesystem::absolute(file, error).parent_path(), W_OK | X_OK))
            cause_ = ReadOnlyCause::Folder;
    }
    if (cause_ != ReadOnlyCause::None) {
        OpenForReading(file, key);
        return;
    }
    try {
        Open(file, "", key,
             mode == Mode::CreateNew ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE
                                     : SQLITE_OPEN_READWRITE);
    } catch (const EDBEngineError &e) {
        // A -wal or -shm that may not be written (left read-only by an older command line)
        // keeps SQLite from opening a writable file at all; it is read all the same.
        const int primary = e.Code() & 0xff;
        if (mode != Mode::OpenExisting ||
            (primary != SQLITE_CANTOPEN && primary != SQLITE_READONLY) ||
            !(std::filesystem::exists(file.string() + "-wal", error) ||
              std::filesystem::exists(file.string() + "-shm", error)))
            throw;
        cause_ = ReadOnlyCause::Companion;
        OpenForReading(file, key);
    }
}

// Reading must not leave a file behind: a file in WAL mode (as older versions left it, or
// with a -wal beside it) makes SQLite 3.15 create -wal and -shm even for a read-only
// connection, and leave them there, read-only when the file is. A probe without locks
// cannot use WAL at all and says so (SQLITE_CANTOPEN) at its first read, creating
// nothing. Such a file is then read through its -wal and -shm when both are there and the
// log holds anything (nothing to create, and its latest rows are seen), else as immutable,
// which reads the main file alone.
void Connection::OpenForReading(const std::filesystem::path &file, std::string_view key) {
    std::error_code error;
    bool wal = false;
    try {
        Open(file, "?mode=ro&nolock=1", key, SQLITE_OPEN_READONLY);
    } catch (const EDBEngineError &e) {
        if ((e.Code() & 0xff) != SQLITE_CANTOPEN || !std::filesystem::is_regular_file(file, error))
            throw;
        wal = true;
    }
    sqlite3_close(db_);
    db_ = nullptr;
    const bool logged = std::filesystem::file_size(file.string() + "-wal", error) > 0 && !error &&
                        std::filesystem::exists(file.string() + "-shm", error);
    const bool immutable = wal && !logged;
    Open(file, immutable ? "?immutable=1" : "?mode=ro", key, SQLITE_OPEN_READONLY);
}

void Connection::Open(const std::filesystem::path &file, const char *query, std::string_view key,
                      int flags) {
    // Without a lock on every call: a category's thousands of column reads took twice as long.
    const int rc = sqlite3_open_v2(Uri(file, query).c_str(), &db_,
                                   flags | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const int code = FailureCode(db_, rc);
        const std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close(db_);
        db_ = nullptr;
        throw EDBEngineError(message + ": " + file.string(), code);
    }
    sqlite3_extended_result_codes(db_, 1);
    try {
        if (sqlite3_key(db_, key.data(), static_cast<int>(key.size())) != SQLITE_OK)
            Fail(sqlite3_errcode(db_));
        // Keeps files interchangeable with SQLCipher 4 builds; SQLCipher 3 ignores it.
        Execute("PRAGMA cipher_compatibility = 3");
        sqlite3_busy_handler(db_, BusyHandler, nullptr);
        // The first statement that reads the file: a wrong key fails here.
        Execute("SELECT count(*) FROM sqlite_master");
    } catch (...) {
        sqlite3_close(db_);
        db_ = nullptr;
        throw;
    }
}

Connection::~Connection() {
    sqlite3_close(db_);
}

void Connection::Execute(const std::string &sql) {
    Statement(*this, sql).Run();
}

long long Connection::LastInsertId() const {
    return sqlite3_last_insert_rowid(db_);
}

bool Connection::ReadOnly() const {
    return sqlite3_db_readonly(db_, "main") == 1;
}

long long Connection::TotalChanges() const {
    return sqlite3_total_changes(db_);
}

void Connection::Fail(int rc) const {
    const char *message = db_ ? sqlite3_errmsg(db_) : nullptr;
    throw EDBEngineError(message && *message ? message : sqlite3_errstr(rc), FailureCode(db_, rc));
}

EngineFailure ClassifyEngineError(const std::exception &error) {
    const auto *engine = dynamic_cast<const EDBEngineError *>(&error);
    if (!engine)
        return EngineFailure::Other;
    if (engine->Code() == kNoUnitTablesCode)
        return EngineFailure::NotUnitDatabase;
    switch (engine->Code() & 0xff) {
    case SQLITE_FULL:
        return EngineFailure::DiskFull;
    case SQLITE_IOERR:
        return EngineFailure::IoError;
    case SQLITE_READONLY:
        return EngineFailure::ReadOnly;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return EngineFailure::Locked;
    case SQLITE_CORRUPT:
        return EngineFailure::Corrupt;
    case SQLITE_NOTADB:
        return EngineFailure::NotADatabase;
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return EngineFailure::CantOpen;
    default:
        return EngineFailure::Other;
    }
}

Statement::Statement(Connection &connection, const std::string &sql) : connection_(connection) {
    const int rc = sqlite3_prepare_v2(connection_.Handle(), sql.c_str(),
                                      static_cast<int>(sql.size()) + 1, &stmt_, nullptr);
    if (rc != SQLITE_OK)
        connection_.Fail(rc);
}

Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

void Statement::BindText(int index, std::string_view text) {
    const int rc = sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                                     SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        connection_.Fail(rc);
}

void Statement::BindDouble(int index, double value) {
    const int rc = sqlite3_bind_double(stmt_, index, value);
    if (rc != SQLITE_OK)
        connection_.Fail(rc);
}

void Statement::BindInt(int index, long long value) {
    const int rc = sqlite3_bind_int64(stmt_, index, value);
    if (rc != SQLITE_OK)
        connection_.Fail(rc);
}

void Statement::BindNull(int index) {
    const int rc = sqlite3_bind_null(stmt_, index);
    if (rc != SQLITE_OK)
        connection_.Fail(rc);
}

Statement &Statement::Reset() {
    // The code it returns is the last step's, already reported by Step.
    sqlite3_reset(stmt_);
    return *this;
}

bool Statement::Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    connection_.Fail(rc);
}

void Statement::Run() {
    while (Step()) {
    }
}

std::optional<double> Statement::ColumnOptionalDouble(int column) const {
    return IsNull(column) ? std::nullopt : std::optional<double>(ColumnDouble(column));
}

std::optional<std::string> Statement::ColumnOptionalText(int column) const {
    return IsNull(column) ? std::nullopt : std::optional<std::string>(ColumnText(column));
}

int Statement::ColumnCount() const {
    return sqlite3_column_count(stmt_);
}

bool Statement::IsNull(int column) const {
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

long long Statement::ColumnInt(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

double Statement::ColumnDouble(int column) const {
    return sqlite3_column_double(stmt_, column);
}

std::string Statement::ColumnText(int column) const {
    switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_FLOAT:
        return GeneralNumberText(sqlite3_column_double(stmt_, column));
    default: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt_, column));
        return text ? std::string(text, sqlite3_column_bytes(stmt_, column)) : std::string();
    }
    }
}

} // namespace metrivo::db
