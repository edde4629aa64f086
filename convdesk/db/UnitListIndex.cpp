#include "UnitListIndex.h"

#include <string_view>

namespace metrivo::db {

bool HasUnitListIndex(Connection &connection) {
    Statement q(connection,
                "select count(*) from sqlite_master where type = 'index' and name in (?, ?)");
    q.Bind(std::string_view(kUnitListIndex), std::string_view(kUnitIdIndex));
    return q.Step() && q.ColumnInt(0) == 2;
}

void CreateUnitListIndex(Connection &connection) {
    static_assert(std::string_view(kUnitListIndex) == "DW_SSLBID_UNITS");
    static_assert(std::string_view(kUnitIdIndex) == "DW_SSLBID");
    connection.Execute(
        "CREATE INDEX IF NOT EXISTS DW_SSLBID_UNITS ON DW (SSLBID, DWID, DWMC, JBBZ)");
    connection.Execute("CREATE INDEX IF NOT EXISTS DW_SSLBID ON DW (SSLBID)");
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
