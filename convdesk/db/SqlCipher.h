#pragma once
// The one wrapper over SQLCipher's C API: an open database and a prepared statement, each
// owning its handle. Every failure is an EDBEngineError carrying the engine's own message.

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

class Connection {
public:
    // OpenReadOnly never writes the file (nor its journal).
    enum class Mode { OpenExisting, CreateNew, OpenReadOnly };

    // Opens (or creates) the file and applies the key. A wrong key is noticed by the first
    // statement; Open() runs one, so a wrong key or a file that is no database throws here.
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
    // Rows inserted, updated or deleted through this connection since it was opened.
    long long TotalChanges() const;
    sqlite3 *Handle() const { return db_; }

    [[noreturn]] void Fail(int rc) const;

private:
    sqlite3 *db_ = nullptr;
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
