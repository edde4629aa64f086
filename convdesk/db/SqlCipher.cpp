#define SQLITE_HAS_CODEC 1
#include "SqlCipher.h"

#include "NumberText.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <sqlcipher/sqlite3.h>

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
// file and the error texts are not worth reading and parsing on every start.
void InitCrypto() {
    static const int done = OPENSSL_init_crypto(
        OPENSSL_INIT_NO_LOAD_CONFIG | OPENSSL_INIT_NO_LOAD_CRYPTO_STRINGS, nullptr);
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

Connection::Connection(const std::filesystem::path &file, std::string_view key, Mode mode) {
    InitCrypto();
    // Without a lock on every call: a category's thousands of column reads took twice as long.
    const int flags = SQLITE_OPEN_NOMUTEX |
                      (mode == Mode::OpenReadOnly ? SQLITE_OPEN_READONLY
                       : mode == Mode::CreateNew  ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE
                                                  : SQLITE_OPEN_READWRITE);
    const int rc = sqlite3_open_v2(file.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        const std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close(db_);
        db_ = nullptr;
        throw EDBEngineError(message + ": " + file.string());
    }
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
    Statement statement(*this, sql);
    while (statement.Step()) {
    }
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
    throw EDBEngineError(message && *message ? message : sqlite3_errstr(rc));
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

bool Statement::Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    connection_.Fail(rc);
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
