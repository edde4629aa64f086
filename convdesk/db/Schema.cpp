/*
 * Answers whether a table or index exists, and holds every Create...Table, each idempotent through
 * IF NOT EXISTS. The data version lives in DW as a row whose id and category are both
 * kVersionRowId, read and replaced by the last two functions.
 */
#include "Schema.h"

#include <sqlcipher/sqlite3.h>

namespace metrivo::db {

namespace {
// Used as both DWID and SSLBID of the version row.
constexpr int kVersionRowId = -100;
} // namespace

bool TableExists(Connection &connection, const char *table) {
    // A hash look-up once the schema is loaded (it loads it otherwise): SelectUnits asks at
    // every category.
    const int rc = sqlite3_table_column_metadata(connection.Handle(), "main", table, nullptr,
                                                 nullptr, nullptr, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        return true;
    // Any other code is an engine failure and goes to Fail.
    if (rc != SQLITE_ERROR)
        connection.Fail(rc);
    // The schema in memory may predate a table another connection created; a statement
    // rereads it when the file's schema has changed.
    Statement s(connection, "select count(*) from sqlite_master where type = 'table' and name = ?");
    s.Bind(table);
    return s.Step() && s.ColumnInt(0) > 0;
}

bool IndexExists(Connection &connection, const char *index) {
    // Always a statement, with no cache in memory.
    Statement q(connection, "select count(*) from sqlite_master where type = 'index' and name = ?");
    q.Bind(index);
    return q.Step() && q.ColumnInt(0) > 0;
}

void CreateCategoryTable(Connection &connection) {
    connection.Execute("CREATE TABLE IF NOT EXISTS LB ("
                       "LBID INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "LBMC VARCHAR(50), DW1 VARCHAR(50), DW2 VARCHAR(50))");
}

void CreateUnitTable(Connection &connection) {
    connection.Execute("CREATE TABLE IF NOT EXISTS DW ("
                       "DWID INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "DWMC VARCHAR(50), SSLBID INTEGER, JBBZ DOUBLE, "
                       "Jbdw BOOLEAN, DYJLDWID INTEGER)");
}

void CreateAliasTable(Connection &connection) {
    connection.Execute("CREATE TABLE IF NOT EXISTS DWBM (DWID INTEGER NOT NULL, BM TEXT NOT NULL)");
    // One index serves the name searches, the other deletion by unit.
    connection.Execute("CREATE INDEX IF NOT EXISTS DWBM_BM ON DWBM (BM)");
    connection.Execute("CREATE INDEX IF NOT EXISTS DWBM_DWID ON DWBM (DWID)");
}

void CreateExactFactorTable(Connection &connection) {
    connection.Execute("CREATE TABLE IF NOT EXISTS DWJQ (DWID INTEGER PRIMARY KEY, "
                       "LX INTEGER NOT NULL DEFAULT 0, JQBZ TEXT NOT NULL, PY TEXT)");
}

void CreateOfferedTable(Connection &connection) {
    // The composite key allows one row per category and unit name.
    connection.Execute("CREATE TABLE IF NOT EXISTS GXJL (LBMC VARCHAR(50) NOT NULL, "
                       "DWMC VARCHAR(50) NOT NULL, PRIMARY KEY (LBMC, DWMC))");
}

std::optional<std::string> SelectDataVersion(Connection &connection) {
    // Both columns must match, so the row is never taken for a unit of a real category.
    Statement s(connection, "select DWMC from DW where DWID = ? and SSLBID = ?");
    s.Bind(kVersionRowId, kVersionRowId);
    if (!s.Step())
        return std::nullopt;
    return s.ColumnText(0);
}

void WriteDataVersion(Connection &connection, const std::string &version) {
    // DWID is the primary key, so the old row goes first; a plain insert over it would fail. Only
    // DWMC is set; the other columns stay NULL.
    Statement(connection, "delete from DW where DWID = ? and SSLBID = ?")
        .Bind(kVersionRowId, kVersionRowId)
        .Run();
    Statement(connection, "insert into DW (DWID, DWMC, SSLBID) values (?, ?, ?)")
        .Bind(kVersionRowId, version, kVersionRowId)
        .Run();
}

} // namespace metrivo::db
