#include "SearchStatements.h"

namespace metrivo::db {

namespace {

std::vector<UnitSearchRow> ReadUnitRows(TQuery &q) {
    std::vector<UnitSearchRow> rows;
    for (q.Open(); !q.Eof(); q.Next())
        rows.push_back(
            {q.FieldAsInteger(3), q.FieldAsString(0), q.FieldAsInteger(1), q.FieldAsString(2)});
    q.Close();
    return rows;
}

bool HasAliasTable(TDMMain &dm) {
    TQuery &q = dm.SharedQuery;
    q.SetSql("select count(*) from sqlite_master where type = 'table' and name = 'DWBM'");
    q.Open();
    const bool present = !q.Eof() && q.FieldAsInteger(0) > 0;
    q.Close();
    return present;
}

} // namespace

std::vector<UnitSearchRow> SelectUnitsLike(TDMMain &dm, const std::string &pattern) {
    TQuery &q = dm.SharedQuery;
    q.SetSql("select DW.DWMC, DW.SSLBID, LB.LBMC, DW.DWID from DW, LB"
             " where LB.LBID = DW.SSLBID and DW.DWMC like ?");
    q.Bind(pattern);
    return ReadUnitRows(q);
}

std::vector<CategoryRow> SelectCategoriesLike(TDMMain &dm, const std::string &pattern) {
    TQuery &q = dm.SharedQuery;
    q.SetSql("select LBMC, LBID from LB where LBMC like ?");
    q.Bind(pattern);
    std::vector<CategoryRow> rows;
    for (q.Open(); !q.Eof(); q.Next())
        rows.push_back({q.FieldAsInteger(1), q.FieldAsString(0)});
    q.Close();
    return rows;
}

std::vector<UnitSearchRow> SelectAllUnitsWithCategory(TDMMain &dm) {
    TQuery &q = dm.SharedQuery;
    q.SetSql("select DW.DWMC, DW.SSLBID, LB.LBMC, DW.DWID from DW, LB"
             " where LB.LBID = DW.SSLBID order by DW.DWID");
    return ReadUnitRows(q);
}

std::vector<AliasRow> SelectAllAliases(TDMMain &dm) {
    if (!HasAliasTable(dm))
        return {};
    TQuery &q = dm.SharedQuery;
    q.SetSql("select DWID, BM from DWBM");
    std::vector<AliasRow> rows;
    for (q.Open(); !q.Eof(); q.Next())
        rows.push_back({q.FieldAsInteger(0), q.FieldAsString(1)});
    q.Close();
    return rows;
}

} // namespace metrivo::db
