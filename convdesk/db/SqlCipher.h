#pragma once
// The one wrapper over SQLCipher's C API: an open database and a prepared statement, each
// owning its handle. Every failure is an EDBEngineError carrying the engine's own message
// and result code.

#include "Exceptions.h"

#include <filesystem>
#include <optional>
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

    // Runs fixed text that returns nothing of interest and binds nothing (schema, pragmas,
    // transaction control); a statement with values is a Statement.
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

// The one way a statement runs, on any connection: fixed SQL text with a "?" for every value
// (ids and numbers too), the values bound, never written into the text, so that a name with
// a quote, "%" or "_" is stored and compared as it is. A statement takes no transaction of
// its own: it joins the caller's (Transaction.h) or, outside one, commits by itself.
//
//   Statement s(connection, "update DW set DWMC = ? where DWID = ?");
//   s.Bind(name, unitId).Run();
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

    // Binds values to the parameters 1, 2, ... in order: text (std::string, string_view or a
    // literal), double, int or long long, bool as 1 or 0; std::nullopt or an empty optional
    // binds NULL.
    template <typename... Values> Statement &Bind(const Values &...values) {
        int index = 0;
        (BindValue(++index, values), ...);
        return *this;
    }

    // Back to before the first row, the bound values kept, so that a statement run for many
    // values is prepared once. Ends the read a statement left unfinished holds.
    Statement &Reset();

    // Advances to the next row; false at the end (or after an insert, update or delete).
    bool Step();
    // Runs a statement that returns no rows (an insert, update, delete or schema statement)
    // to its end.
    void Run();

    int ColumnCount() const;
    bool IsNull(int column) const;
    long long ColumnInt(int column) const;
    double ColumnDouble(int column) const;
    // Text form of a column: REAL as the general number text, NULL as "", integers in
    // decimal, text as stored.
    std::string ColumnText(int column) const;
    // Nothing when the column is NULL; else the stored double, every bit of it.
    std::optional<double> ColumnOptionalDouble(int column) const;
    std::optional<std::string> ColumnOptionalText(int column) const;

private:
    void BindValue(int index, std::string_view text) { BindText(index, text); }
    void BindValue(int index, const std::string &text) { BindText(index, text); }
    void BindValue(int index, const char *text) { BindText(index, text); }
    void BindValue(int index, double value) { BindDouble(index, value); }
    void BindValue(int index, int value) { BindInt(index, value); }
    void BindValue(int index, long long value) { BindInt(index, value); }
    void BindValue(int index, bool value) { BindInt(index, value ? 1 : 0); }
    void BindValue(int index, std::nullopt_t) { BindNull(index); }
    template <typename T> void BindValue(int index, const std::optional<T> &value) {
        if (value)
            BindValue(index, *value);
        else
            BindNull(index);
    }

    Connection &connection_;
    sqlite3_stmt *stmt_ = nullptr;
};

} // namespace metrivo::db
