/*
 * Picks a unit's symbol from its aliases: the first one in rowid order that passes IsSymbolText.
 */
#include "UnitSymbols.h"

#include "Maintenance.h"

namespace metrivo::db {

bool IsSymbolText(const std::string &alias) {
    if (alias.empty())
        return false;
    for (const char c : alias) {
        // Each byte of a UTF-8 multibyte character lies outside 0x20..0x7E whether char is signed
        // or unsigned, so any non-ASCII alias fails.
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
    // Rows come in rowid order, so the alias stored first among the ASCII ones wins.
    while (s.Step())
        if (std::string alias = s.ColumnText(0); IsSymbolText(alias))
            return alias;
    return {};
}

} // namespace metrivo::db
