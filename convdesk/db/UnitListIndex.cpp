/*
 * Checks for and creates two indexes on DW for a category's units: a covering one on SSLBID, DWID,
 * DWMC and JBBZ, and a narrow one on SSLBID alone. AddUnitListIndexIfMissing runs both steps while
 * keeping every failure inside.
 */
#include "UnitListIndex.h"

#include "Schema.h"

#include <string_view>

namespace metrivo::db {

bool HasUnitListIndex(Connection &connection) {
    // Both indexes must be present; if either is missing, CreateUnitListIndex runs again.
    return IndexExists(connection, kUnitListIndex) && IndexExists(connection, kUnitIdIndex);
}

void CreateUnitListIndex(Connection &connection) {
    // These assertions tie the literal SQL below to the published constants, so renaming one
    // without the other fails to compile.
    static_assert(std::string_view(kUnitListIndex) == "DW_SSLBID_UNITS");
    static_assert(std::string_view(kUnitIdIndex) == "DW_SSLBID");
    connection.Execute(
        "CREATE INDEX IF NOT EXISTS DW_SSLBID_UNITS ON DW (SSLBID, DWID, DWMC, JBBZ)");
    // IF NOT EXISTS lets a database that already has the narrow index gain only the covering one.
    connection.Execute("CREATE INDEX IF NOT EXISTS DW_SSLBID ON DW (SSLBID)");
}

bool AddUnitListIndexIfMissing(Connection &connection) noexcept {
    try {
        if (HasUnitListIndex(connection))
            return true;
        // A read-only connection is never asked to write. It reports false, so the caller knows
        // the index is missing.
        if (connection.ReadOnly())
            return false;
        CreateUnitListIndex(connection);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace metrivo::db
