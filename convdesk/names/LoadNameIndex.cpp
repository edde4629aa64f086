#include "LoadNameIndex.h"

#include "SearchStatements.h"

#include <malloc.h>
#include <sqlcipher/sqlite3.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace metrivo::names {

namespace {

// Rows written through the connection to the tables of names (units and aliases); the
// writes to categories show in the category names, read again at every ask.
struct NameWrites {
    long long count = 0;
};

NameWrites &Writes() {
    static NameWrites writes;
    return writes;
}

void StopPreparation();

void CountNameWrite(void *, int, const char *, const char *table, sqlite3_int64) {
    const std::string_view name(table ? table : "");
    if (name == "DW" || name == "DWBM") {
        ++Writes().count;
        // What the worker reads can no longer be taken: it lets go of its read lock at once,
        // so that this write's commit need not wait for it.
        StopPreparation();
    }
}

// What tells one state of a database from another: the connection, its file, its own
// writes to the names, the version other connections' commits give it, the schema cookie
// (a backup copied into the connection passes the update hook by and raises it), the last
// unit and alias rows, and the categories.
struct DatabaseState {
    const sqlite3 *connection = nullptr;
    std::string file;
    long long nameWrites = 0;
    long long version = -1;
    long long schema = -1;
    // A table emptied at once passes the update hook by: its last rows tell.
    long long lastUnit = -1;
    long long lastAlias = -1;
    std::vector<std::pair<int, std::string>> categories;
    bool operator==(const DatabaseState &) const = default;
};

struct SharedIndex {
    DatabaseState state;
    std::shared_ptr<const NameIndex> index;
};

SharedIndex &Shared() {
    static SharedIndex shared;
    return shared;
}

// The index a worker reads for the state the database was in when it started. The thread is
// stopped and joined when the preparation goes, also at the end of the program.
struct Preparation {
    DatabaseState state;
    std::future<std::unique_ptr<NameIndex>> index;
    std::jthread worker;
};

std::unique_ptr<Preparation> &Prepared() {
    static std::unique_ptr<Preparation> prepared;
    return prepared;
}

void StopPreparation() {
    if (const auto &prepared = Prepared())
        prepared->worker.request_stop();
}

// The first column of the first row of a statement; -1 where there is none (a table that
// does not exist, a NULL).
long long Number(sqlite3 *db, const char *sql) {
    sqlite3_stmt *statement = nullptr;
    long long value = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_type(statement, 0) != SQLITE_NULL)
        value = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return value;
}

DatabaseState StateOf(db::TDMMain &dm) {
    sqlite3 *db = dm.Database().Handle();
    // A connection is watched from the first ask on. One that was not watched yet may sit
    // where an older one was: nothing read before it counts.
    if (sqlite3_update_hook(db, CountNameWrite, &Writes()) != &Writes())
        Shared().index.reset();
    const char *file = sqlite3_db_filename(db, "main");
    DatabaseState state{db,
                        file ? file : "",
                        Writes().count,
                        Number(db, "PRAGMA data_version"),
                        Number(db, "PRAGMA schema_version"),
                        Number(db, "select max(DWID) from DW"),
                        Number(db, "select max(rowid) from DWBM"),
                        {}};
    for (auto &row : db::ReadCategoryTable(dm))
        state.categories.emplace_back(row.Id, std::move(row.Name));
    return state;
}

// Null when a stop is requested before the index is built (the rows read are let go).
std::unique_ptr<NameIndex> LoadFrom(db::Connection &connection, const std::stop_token &stop = {}) {
    std::vector<UnitEntry> units;
    for (auto &row : db::SelectAllUnitsWithCategory(connection))
        units.push_back(
            {row.UnitId, std::move(row.UnitName), row.CategoryId, std::move(row.CategoryName)});
    std::vector<CategoryEntry> categories;
    for (auto &row : db::ReadCategoryTable(connection))
        categories.push_back({row.Id, std::move(row.Name)});
    std::vector<AliasEntry> aliases;
    for (auto &row : db::SelectAllAliases(connection))
        aliases.push_back({row.UnitId, std::move(row.Alias)});
    if (stop.stop_requested())
        return nullptr;
    return std::make_unique<NameIndex>(std::move(units), std::move(categories), aliases);
}

// The prepared index when it was read for the state the database is in now (waiting for the
// worker if it is still reading), else null; the preparation is over either way.
std::shared_ptr<const NameIndex> TakePrepared(const DatabaseState &now) {
    const std::unique_ptr<Preparation> prepared = std::move(Prepared());
    if (!prepared)
        return nullptr;
    if (prepared->state != now) {
        prepared->worker.request_stop();
        return nullptr;
    }
    return prepared->index.get();
}

} // namespace

std::unique_ptr<NameIndex> LoadNameIndex(db::TDMMain &dm) {
    return LoadFrom(dm.Database());
}

std::shared_ptr<const NameIndex> SharedNameIndex(db::TDMMain &dm) {
    SharedIndex &shared = Shared();
    const DatabaseState now = StateOf(dm);
    if (shared.index && shared.state == now)
        return shared.index;
    std::shared_ptr<const NameIndex> index = TakePrepared(now);
    if (!index)
        index = LoadNameIndex(dm);
    shared = {now, std::move(index)};
    return shared.index;
}

void ForgetSharedNameIndex() {
    StopPreparingSharedNameIndex();
    Shared() = {};
}

std::unique_ptr<NameIndex> ReadNameIndexSnapshot(const std::filesystem::path &file,
                                                 std::stop_token stop) {
    const std::unique_ptr<db::Connection> connection = db::OpenUnitDatabaseReadOnly(file);
    // A stop interrupts the statement that runs (SQLITE_INTERRUPT, thrown as an engine error).
    sqlite3_progress_handler(
        connection->Handle(), 4096,
        [](void *token) { return static_cast<std::stop_token *>(token)->stop_requested() ? 1 : 0; },
        &stop);
    std::unique_ptr<NameIndex> index;
    try {
        // One read transaction: the units, categories and aliases of one moment.
        connection->Execute("BEGIN");
        index = LoadFrom(*connection, stop);
        connection->Execute("COMMIT");
    } catch (const EDBEngineError &) {
        if (stop.stop_requested())
            return nullptr;
        throw;
    }
    return stop.stop_requested() ? nullptr : std::move(index);
}

void PrepareSharedNameIndex(db::TDMMain &dm, std::function<void()> whenOver) noexcept {
    try {
        sqlite3 *db = dm.Database().Handle();
        const char *file = sqlite3_db_filename(db, "main");
        // Rows written inside an open transaction are not yet there for another connection.
        if (!file || !*file || !sqlite3_get_autocommit(db)) {
            StopPreparingSharedNameIndex();
            return;
        }
        DatabaseState state = StateOf(dm);
        if (Prepared() && Prepared()->state == state &&
            !Prepared()->worker.get_stop_token().stop_requested())
            return; // being read already
        StopPreparingSharedNameIndex();
        if (Shared().index && Shared().state == state)
            return; // read already
        auto prepared = std::make_unique<Preparation>();
        prepared->state = std::move(state);
        std::promise<std::unique_ptr<NameIndex>> promise;
        prepared->index = promise.get_future();
        prepared->worker = std::jthread(
            [path = std::filesystem::path(file)](std::stop_token stop,
                                                 std::promise<std::unique_ptr<NameIndex>> result,
                                                 const std::function<void()> &over) {
                std::unique_ptr<NameIndex> index;
                try {
                    index = ReadNameIndexSnapshot(path, stop);
                    // The first keystroke finds the pinyin read and the names sorted.
                    if (index && !index->PrepareForSearch(stop))
                        index.reset();
                } catch (...) {
                    // No prepared index: the search reads, and reports its failure, itself.
                }
                // The rows read are freed, but this thread's heap would keep their pages.
                malloc_trim(0);
                result.set_value(std::move(index));
                if (over) {
                    try {
                        over();
                    } catch (...) {
                        // Whoever waits for the index asks for it anyway when it next needs it.
                    }
                }
            },
            std::move(promise), std::move(whenOver));
        Prepared() = std::move(prepared);
    } catch (...) {
        // The same: nothing prepared, nothing lost.
    }
}

bool NamesAreQuickToRead(db::TDMMain &dm, long long quick) {
    // The largest id, not a count: a walk down the table's tree, not over its rows.
    return Number(dm.Database().Handle(), "select max(rowid) from DW") < quick;
}

bool IsPreparingSharedNameIndex() noexcept {
    const auto &prepared = Prepared();
    return prepared && prepared->index.valid() &&
           prepared->index.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

void WaitForPreparedNameIndex() noexcept {
    if (const auto &prepared = Prepared(); prepared && prepared->index.valid())
        prepared->index.wait();
}

void StopPreparingSharedNameIndex() noexcept {
    // The jthread asks its worker to stop and joins it as it goes.
    Prepared().reset();
}

} // namespace metrivo::names
