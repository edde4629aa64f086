#include "Statements.h"

#include "ExactFactors.h"

namespace metrivo::db {

namespace {

std::string Id(int id) {
    return std::to_string(id);
}

} // namespace

std::vector<CategoryRow> ReadCategoryTable(TDMMain &dm) {
    TQuery &q = dm.SharedQuery;
    q.SetSql("select LBID, LBMC from LB order by LBID");
    std::vector<CategoryRow> rows;
    for (q.Open(); !q.Eof(); q.Next())
        rows.push_back({q.FieldAsInteger(0), q.FieldAsString(1)});
    q.Close();
    return rows;
}

std::vector<UnitRow> SelectUnits(TDMMain &dm, int categoryId) {
    TQuery &q = dm.SharedQuery;
    // The exact factors only where the database has them: an older copy lacks the table.
    const bool exact = HasExactFactorTable(dm.Database());
    q.SetSql(exact ? "select DW.DWID, DWMC, JBBZ, JQBZ, LX, PY from DW left join DWJQ on "
                     "DWJQ.DWID = DW.DWID where SSLBID =" +
                         Id(categoryId) + " order by DW.DWID"
                   : "select DWID, DWMC, JBBZ from DW where SSLBID =" + Id(categoryId) +
                         " order by DWID");
    std::vector<UnitRow> rows;
    for (q.Open(); !q.Eof(); q.Next()) {
        UnitRow row{q.FieldAsInteger(0), q.FieldAsString(1), q.FieldAsOptionalFloat(2), {}};
        if (exact)
            ReadScale(row, q.FieldAsString(3), q.FieldAsInteger(4), q.FieldAsString(5));
        rows.push_back(std::move(row));
    }
    q.Close();
    return rows;
}

std::optional<UnitPair> SelectUnitPair(TDMMain &dm, int categoryId) {
    TQuery &q = dm.SharedQuery;
    q.SetSql("select DW1, DW2 from Lb where LBID =" + Id(categoryId));
    q.Open();
    std::optional<UnitPair> pair;
    if (!q.Eof())
        pair = UnitPair{q.FieldAsString(0), q.FieldAsString(1)};
    q.Close();
    return pair;
}

void UpdateUnitPair(TDMMain &dm, int categoryId, const std::string &source,
                    const std::string &target) {
    TQuery &q = dm.SharedQuery;
    q.SetSql("update LB set DW1 = ?, DW2 = ? where LBID =" + Id(categoryId));
    q.Bind(source);
    q.Bind(target);
    q.ExecSQL();
}

std::optional<std::string> SelectDataVersion(TDMMain &dm) {
    TQuery &q = dm.SharedQuery;
    q.SetSql("select DWMC from DW where DWID = -100 and SSLBID = -100");
    q.Open();
    std::optional<std::string> version;
    if (!q.Eof())
        version = q.FieldAsString(0);
    q.Close();
    return version;
}

int InsertCategory(TDMMain &dm, const std::string &name) {
    TQuery &q = dm.SharedQuery;
    q.SetSql("insert into LB (LBMC) values (?)");
    q.Bind(name);
    q.ExecSQL();
    return static_cast<int>(dm.Database().LastInsertId());
}

int InsertUnit(TDMMain &dm, const std::string &name, int categoryId, std::optional<double> factor,
               bool isBase, std::optional<int> referenceId) {
    TQuery &q = dm.SharedQuery;
    q.SetSql("insert into DW (DWMC, SSLBID, JBBZ, Jbdw, DYJLDWID) values (?, " + Id(categoryId) +
             (factor ? ", ?, " : ", NULL, ") + (isBase ? "1" : "0") + ", " +
             (referenceId ? Id(*referenceId) : std::string("NULL")) + ")");
    q.Bind(name);
    if (factor)
        q.BindFloat(*factor);
    q.ExecSQL();
    return static_cast<int>(dm.Database().LastInsertId());
}

void UpdateReferenceUnit(TDMMain &dm, int unitId, int referenceId) {
    TQuery &q = dm.SharedQuery;
    q.SetSql("update DW set DYJLDWID = " + Id(referenceId) + " where DWID = " + Id(unitId));
    q.ExecSQL();
}

void WriteDataVersion(TDMMain &dm, const std::string &version) {
    TQuery &q = dm.SharedQuery;
    q.SetSql("delete from DW where DWID = -100 and SSLBID = -100");
    q.ExecSQL();
    q.SetSql("insert into DW (DWID, DWMC, SSLBID) values (-100, ?, -100)");
    q.Bind(version);
    q.ExecSQL();
}

} // namespace metrivo::db
