#include "Statements.h"

#include "ExactFactors.h"
#include "NameLookupIndex.h"
#include "UnitListIndex.h"

namespace metrivo::db {

std::vector<CategoryRow> ReadCategoryTable(Connection &connection) {
    Statement s(connection, "select LBID, LBMC from LB order by LBID");
    std::vector<CategoryRow> rows;
    while (s.Step())
        rows.push_back({static_cast<int>(s.ColumnInt(0)), s.ColumnText(1)});
    return rows;
}

namespace {

enum class Scales { Read, Later };

// DWID, DWMC and JBBZ, a statement's first three columns, into the row.
void ReadIdNameFactor(Statement &s, UnitRow &row) {
    row.Id = static_cast<int>(s.ColumnInt(0));
    row.Name = s.ColumnText(1);
    row.Factor = s.ColumnOptionalDouble(2);
}

// The units that `where` (on DW, one bound id) selects, in DWID order; their exact
// definitions read now or left to ReadUnitScale.
std::vector<UnitRow> ReadUnits(Connection &connection, const char *where, int id, Scales scales) {
    // The exact factors only where the database has them: an older copy lacks the table.
    const bool exact = HasExactFactorTable(connection);
    const bool join = exact && scales == Scales::Read;
    // Without the join DWID, DWMC and JBBZ of a category are the covering index's own
    // columns: no table row and no DWJQ page is read.
    std::string sql = join ? "select DW.DWID, DWMC, JBBZ, JQBZ, LX, PY from DW left join DWJQ on "
                             "DWJQ.DWID = DW.DWID where "
                           : "select DW.DWID, DWMC, JBBZ from DW where ";
    sql.append(where).append(" = ? order by DW.DWID");
    Statement s(connection, sql);
    s.Bind(id);
    std::vector<UnitRow> rows;
    // Counted first (over the unit list's index) so that the vector never grows by moving
    // every row read so far.
    {
        Statement count(connection, std::string("select count(*) from DW where ") + where + " = ?");
        count.Bind(id);
        if (count.Step())
            rows.reserve(static_cast<std::size_t>(count.ColumnInt(0)));
    }
    while (s.Step()) {
        UnitRow &row = rows.emplace_back();
        ReadIdNameFactor(s, row);
        if (join)
            ReadScale(row, s.ColumnText(3), static_cast<int>(s.ColumnInt(4)), s.ColumnText(5));
        else
            row.ScaleRead = !exact;
    }
    return rows;
}

} // namespace

std::vector<UnitRow> SelectUnits(Connection &connection, int categoryId) {
    return ReadUnits(connection, "SSLBID", categoryId, Scales::Read);
}

std::vector<UnitRow> SelectUnitList(Connection &connection, int categoryId) {
    return ReadUnits(connection, "SSLBID", categoryId, Scales::Later);
}

std::vector<int> SelectUnitIds(Connection &connection, int categoryId) {
    std::vector<int> ids;
    Statement s(connection, "select DWID from DW where SSLBID = ? order by DWID");
    s.Bind(categoryId);
    while (s.Step())
        ids.push_back(static_cast<int>(s.ColumnInt(0)));
    return ids;
}

std::vector<UnitRow> SelectUnitRows(Connection &connection, int categoryId,
                                    const std::vector<int> &ids) {
    std::vector<UnitRow> rows;
    if (ids.empty())
        return rows;
    const bool exact = HasExactFactorTable(connection);
    // From the category's stretch of the covering index, a page or two, rather than from
    // table rows scattered among every other category's.
    std::string sql = "select DWID, DWMC, JBBZ from DW ";
    if (IndexExists(connection, kUnitListIndex))
        sql.append("indexed by ").append(kUnitListIndex).append(" ");
    sql += "where SSLBID = ?1 and DWID in (?2";
    for (std::size_t i = 1; i < ids.size(); ++i)
        sql += ",?";
    Statement s(connection, sql + ")");
    s.BindInt(1, categoryId);
    for (std::size_t i = 0; i < ids.size(); ++i)
        s.BindInt(static_cast<int>(i) + 2, ids[i]);
    rows.reserve(ids.size());
    while (s.Step()) {
        UnitRow &row = rows.emplace_back();
        ReadIdNameFactor(s, row);
        row.ScaleRead = !exact;
    }
    return rows;
}

std::vector<std::pair<int, std::string>> SelectUnitsNamed(Connection &connection, int categoryId,
                                                          const std::string &name) {
    // "+SSLBID" keeps the planner on the name index where there is one: the category's own
    // is wider.
    const bool indexed = IndexExists(connection, kUnitNameIndex);
    Statement s(connection, std::string("select DWID, DWMC from DW where DWMC = ? collate nocase "
                                        "and ") +
                                (indexed ? "+" : "") + "SSLBID = ? order by DWID");
    s.Bind(name, categoryId);
    std::vector<std::pair<int, std::string>> found;
    while (s.Step())
        found.emplace_back(static_cast<int>(s.ColumnInt(0)), s.ColumnText(1));
    return found;
}

void ReadUnitScale(Connection &connection, UnitRow &row) {
    if (row.ScaleRead)
        return;
    if (HasExactFactorTable(connection)) {
        Statement s(connection, "select JQBZ, LX, PY from DWJQ where DWID = ?");
        s.Bind(row.Id);
        // A unit without a DWJQ row reads as the join's NULLs do.
        if (s.Step())
            ReadScale(row, s.ColumnText(0), static_cast<int>(s.ColumnInt(1)), s.ColumnText(2));
        else
            ReadScale(row, "", 0, "");
    }
    row.ScaleRead = true;
}

std::optional<UnitRow> SelectUnit(Connection &connection, int unitId) {
    std::vector<UnitRow> rows = ReadUnits(connection, "DW.DWID", unitId, Scales::Read);
    if (rows.empty())
        return std::nullopt;
    return std::move(rows.front());
}

std::optional<UnitPair> SelectUnitPair(Connection &connection, int categoryId) {
    Statement s(connection, "select DW1, DW2 from LB where LBID = ?");
    s.Bind(categoryId);
    if (!s.Step())
        return std::nullopt;
    return UnitPair{s.ColumnText(0), s.ColumnText(1)};
}

void UpdateUnitPair(Connection &connection, int categoryId, const std::string &source,
                    const std::string &target) {
    Statement(connection, "update LB set DW1 = ?, DW2 = ? where LBID = ?")
        .Bind(source, target, categoryId)
        .Run();
}

int InsertCategory(Connection &connection, const std::string &name) {
    Statement(connection, "insert into LB (LBMC) values (?)").Bind(name).Run();
    return static_cast<int>(connection.LastInsertId());
}

int InsertUnit(Connection &connection, const std::string &name, int categoryId,
               std::optional<double> factor, bool isBase, std::optional<int> referenceId) {
    Statement(connection,
              "insert into DW (DWMC, SSLBID, JBBZ, Jbdw, DYJLDWID) values (?, ?, ?, ?, ?)")
        .Bind(name, categoryId, factor, isBase, referenceId)
        .Run();
    return static_cast<int>(connection.LastInsertId());
}

void UpdateReferenceUnit(Connection &connection, int unitId, int referenceId) {
    Statement(connection, "update DW set DYJLDWID = ? where DWID = ?")
        .Bind(referenceId, unitId)
        .Run();
}

} // namespace metrivo::db
