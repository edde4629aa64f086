#pragma once
// The one wrapper over SQLCipher's C API: an open database and a prepared statement, each
// owning its handle. Every failure is an EDBEngineError carrying the engine's own message
// and result code.

#include "Exceptions.h"

#include <filesystem>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace metrivo::db {

// Readies the OpenSSL algorithms SQLCipher uses: their first use builds OpenSSL's tables of
// algorithms, about 2 ms a start can spend on another thread. Safe on any thread, at any
// time; opening a database does it anyway.
void PrepareCrypto();

// What an engine failure means for the file, from the engine's result code (never from its
// English text).
enum class EngineFailure {
    Other,           // none of the below (also: an error that is no engine error)
    DiskFull,        // no room left on the disk
    IoError,         // the disk or the file system failed to read or write
    ReadOnly,        // the file, its folder or a file beside it may not be written
    Locked,          // another connection holds a lock
    Corrupt,         // the engine found the file damaged
    NotADatabase,    // not a database, or encrypted with another key
    CantOpen,        // the file could not be opened (permissions, a folder missing)
    NotUnitDatabase, // a database without the unit tables (VerifyUnitDatabase)
};
EngineFailure ClassifyEngineError(const std::exception &error);

// The code VerifyUnitDatabase gives a database without the unit tables: outside the
// engine's own codes.
inline constexpr int kNoUnitTablesCode = 0x7fff0001;

// Why a connection opened for writing ended up read-only.
enum class ReadOnlyCause {
    None,      // writable
    Requested, // opened read-only on purpose
    File,      // the file may not be written (its mode, or the user's permissions)
    Folder,    // its folder may not be written, so no journal can be made beside it
    Companion, // a -wal or -shm an older version left beside it may not be written
};

class Connection {
public:
    // OpenReadOnly never writes the file, nor creates anything beside it. OpenExisting
    // opens read-only (see WhyReadOnly) when the file, its folder or a -wal or -shm beside
    // it may not be written, also for root: a file nobody may write (mode 444) is taken as
    // meant to be kept.
    enum class Mode { OpenExisting, CreateNew, OpenReadOnly };

    // Opens (or creates) the file and applies the key. A wrong key is noticed by the first
    // statement; Open() runs one, so a wrong key or a file that is no database throws here.
    // Every failure is an EDBEngineError carrying the engine's extended result code.
    // Lock rule: a lock still held after 15 retries 100 ms apart is an error.
    // Thread rule: one thread at a time uses a connection and its statements; they take
    // no lock of their own.
    Connection(const std::filesystem::path &file, std::string_view key, Mode mode);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Runs statements that return nothing of interest (schema, pragmas).
    void Execute(const std::string &sql);
    long long LastInsertId() const;
    // True when the file was opened read-only (by request or because it cannot be written).
    bool ReadOnly() const;
    ReadOnlyCause WhyReadOnly() const { return cause_; }
    // Rows inserted, updated or deleted through this connection since it was opened.
    long long TotalChanges() const;
    sqlite3 *Handle() const { return db_; }

    [[noreturn]] void Fail(int rc) const;

private:
    // Opens file with the URI parameters query ("" or "?..."), keys it and reads it once.
    void Open(const std::filesystem::path &file, const char *query, std::string_view key,
              int flags);
    void OpenForReading(const std::filesystem::path &file, std::string_view key);

    sqlite3 *db_ = nullptr;
    ReadOnlyCause cause_ = ReadOnlyCause::None;
};

class Statement {
public:
    Statement(Connection &connection, const std::string &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    void BindText(int index, std::string_view text); // index from 1
    void BindDouble(int index, double value);
    void BindInt(int index, long long value);
    void BindNull(int index);

    // Advances to the next row; false at the end (or after an insert, update or delete).
    bool Step();

    int ColumnCount() const;
    bool IsNull(int column) const;
    long long ColumnInt(int column) const;
    double ColumnDouble(int column) const;
    // Text form of a column: REAL as the general number text, NULL as "", integers in
    // decimal, text as stored.
    std::string ColumnText(int column) const;

private:
    Connection &connection_;
    sqlite3_stmt *stmt_ = nullptr;
};

} // namespace metrivo::db
