#include "UnitListIndex.h"

#include <string_view>

namespace metrivo::db {

bool HasUnitListIndex(Connection &connection) {
    Statement q(connection, "select count(*) from sqlite_master where type = 'index' and name = ?");
    q.BindText(1, kUnitListIndex);
    return q.Step() && q.ColumnInt(0) > 0;
}

void CreateUnitListIndex(Connection &connection) {
    static_assert(std::string_view(kUnitListIndex) == "DW_SSLBID_UNITS");
    connection.Execute(
        "CREATE INDEX IF NOT EXISTS DW_SSLBID_UNITS ON DW (SSLBID, DWID, DWMC, JBBZ)");
}

bool AddUnitListIndexIfMissing(Connection &connection) noexcept {
    try {
        if (HasUnitListIndex(connection))
            return true;
        if (connection.ReadOnly())
            return false;
        CreateUnitListIndex(connection);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace metrivo::db
