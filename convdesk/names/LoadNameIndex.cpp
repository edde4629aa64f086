#include "LoadNameIndex.h"

#include "SearchStatements.h"

#include <sqlcipher/sqlite3.h>

#include <string>
#include <string_view>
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

void CountNameWrite(void *, int, const char *, const char *table, sqlite3_int64) {
    const std::string_view name(table ? table : "");
    if (name == "DW" || name == "DWBM")
        ++Writes().count;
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

} // namespace

std::unique_ptr<NameIndex> LoadNameIndex(db::TDMMain &dm) {
    std::vector<UnitEntry> units;
    for (auto &row : db::SelectAllUnitsWithCategory(dm))
        units.push_back(
            {row.UnitId, std::move(row.UnitName), row.CategoryId, std::move(row.CategoryName)});
    std::vector<CategoryEntry> categories;
    for (auto &row : db::ReadCategoryTable(dm))
        categories.push_back({row.Id, std::move(row.Name)});
    std::vector<AliasEntry> aliases;
    for (auto &row : db::SelectAllAliases(dm))
        aliases.push_back({row.UnitId, std::move(row.Alias)});
    return std::make_unique<NameIndex>(std::move(units), std::move(categories), aliases);
}

std::shared_ptr<const NameIndex> SharedNameIndex(db::TDMMain &dm) {
    SharedIndex &shared = Shared();
    const DatabaseState now = StateOf(dm);
    if (shared.index && shared.state == now)
        return shared.index;
    std::shared_ptr<const NameIndex> index = LoadNameIndex(dm);
    shared = {now, std::move(index)};
    return shared.index;
}

void ForgetSharedNameIndex() {
    Shared() = {};
}

} // namespace metrivo::names
