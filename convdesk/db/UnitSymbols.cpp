#include "UnitSymbols.h"

namespace metrivo::db {

namespace {

bool HasAliasTable(TDMMain &dm) {
    TQuery &q = dm.SharedQuery;
    q.SetSql("select count(*) from sqlite_master where type = 'table' and name = 'DWBM'");
    q.Open();
    const bool present = !q.Eof() && q.FieldAsInteger(0) > 0;
    q.Close();
    return present;
}

} // namespace

bool IsSymbolText(const std::string &alias) {
    if (alias.empty())
        return false;
    for (const char c : alias) {
        if (c < 0x20 || c > 0x7E)
            return false;
    }
    return true;
}

std::unordered_map<int, std::string> SelectUnitSymbols(TDMMain &dm, int categoryId) {
    std::unordered_map<int, std::string> symbols;
    if (!HasAliasTable(dm))
        return symbols;
    TQuery &q = dm.SharedQuery;
    // From the category's units to their aliases (both by index), never over every alias.
    q.SetSql("select DW.DWID, DWBM.BM from DW cross join DWBM on DWBM.DWID = DW.DWID"
             " where DW.SSLBID = " +
             std::to_string(categoryId) + " order by DWBM.rowid");
    for (q.Open(); !q.Eof(); q.Next()) {
        std::string alias = q.FieldAsString(1);
        if (IsSymbolText(alias))
            symbols.try_emplace(q.FieldAsInteger(0), std::move(alias));
    }
    q.Close();
    return symbols;
}

} // namespace metrivo::db
