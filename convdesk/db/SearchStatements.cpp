/*
 * Runs the read-only unit, category and alias look-ups. Each function prepares one Statement,
 * binds its pattern or id, steps through the rows and copies the columns into row structs. The two
 * unit queries share ReadUnitRows. The alias queries first check that the alias table exists.
 */
#include "SearchStatements.h"

namespace metrivo::db {

namespace {

// Relies on the select order DWMC, SSLBID, LBMC, DWID: column 3 becomes UnitId and column 1
// CategoryId. A query with another column order would mix up the fields.
std::vector<UnitSearchRow> ReadUnitRows(Statement &s) {
    std::vector<UnitSearchRow> rows;
    while (s.Step())
        rows.push_back({static_cast<int>(s.ColumnInt(3)), s.ColumnText(0),
                        static_cast<int>(s.ColumnInt(1)), s.ColumnText(2)});
    return rows;
}

} // namespace

std::vector<UnitSearchRow> SelectUnitsLike(Connection &connection, const std::string &pattern) {
    Statement s(connection, "select DW.DWMC, DW.SSLBID, LB.LBMC, DW.DWID from DW, LB"
                            " where LB.LBID = DW.SSLBID and DW.DWMC like ?");
    // The pattern is bound as it is, so any % or _ wildcards must already be in it.
    s.Bind(pattern);
    return ReadUnitRows(s);
}

std::vector<CategoryRow> SelectCategoriesLike(Connection &connection, const std::string &pattern) {
    Statement s(connection, "select LBMC, LBID from LB where LBMC like ?");
    s.Bind(pattern);
    std::vector<CategoryRow> rows;
    while (s.Step())
        rows.push_back({static_cast<int>(s.ColumnInt(1)), s.ColumnText(0)});
    return rows;
}

std::vector<UnitSearchRow> SelectAllUnitsWithCategory(Connection &connection) {
    Statement s(connection, "select DW.DWMC, DW.SSLBID, LB.LBMC, DW.DWID from DW, LB"
                            " where LB.LBID = DW.SSLBID order by DW.DWID");
    return ReadUnitRows(s);
}

std::vector<AliasRow> SelectAllAliases(Connection &connection) {
    // Returns before preparing, because preparing against a missing table fails and the Statement
    // then throws.
    if (!TableExists(connection, kAliasTable))
        return {};
    Statement s(connection, "select DWID, BM from DWBM");
    std::vector<AliasRow> rows;
    while (s.Step())
        rows.push_back({static_cast<int>(s.ColumnInt(0)), s.ColumnText(1)});
    return rows;
}

std::vector<AliasRow> SelectCategoryAliases(Connection &connection, int categoryId) {
    if (!TableExists(connection, kAliasTable))
        return {};
    Statement s(connection, "select DWBM.DWID, BM from DWBM join DW on DW.DWID = DWBM.DWID "
                            "where DW.SSLBID = ? order by DWBM.rowid");
    s.Bind(categoryId);
    std::vector<AliasRow> rows;
    while (s.Step())
        rows.push_back({static_cast<int>(s.ColumnInt(0)), s.ColumnText(1)});
    return rows;
}

} // namespace metrivo::db
