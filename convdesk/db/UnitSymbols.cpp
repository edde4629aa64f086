#include "UnitSymbols.h"

#include "Maintenance.h"

namespace metrivo::db {

bool IsSymbolText(const std::string &alias) {
    if (alias.empty())
        return false;
    for (const char c : alias) {
        if (c < 0x20 || c > 0x7E)
            return false;
    }
    return true;
}

std::string SelectUnitSymbol(TDMMain &dm, int unitId) {
    if (!AliasTableExists(dm))
        return {};
    Statement s(dm, "select BM from DWBM where DWID = ? order by rowid");
    s.Bind(unitId);
    while (s.Step())
        if (std::string alias = s.ColumnText(0); IsSymbolText(alias))
            return alias;
    return {};
}

std::unordered_map<int, std::string> SelectUnitSymbols(TDMMain &dm, int categoryId) {
    std::unordered_map<int, std::string> symbols;
    if (!AliasTableExists(dm))
        return symbols;
    // From the category's units to their aliases (both by index), never over every alias.
    Statement s(dm, "select DW.DWID, DWBM.BM from DW cross join DWBM on DWBM.DWID = DW.DWID"
                    " where DW.SSLBID = ? order by DWBM.rowid");
    s.Bind(categoryId);
    while (s.Step()) {
        std::string alias = s.ColumnText(1);
        if (IsSymbolText(alias))
            symbols.try_emplace(static_cast<int>(s.ColumnInt(0)), std::move(alias));
    }
    return symbols;
}

} // namespace metrivo::db
