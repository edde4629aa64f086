#include "Maintenance.h"

#include "ExactFactors.h"
#include "MixedLists.h"
#include "Statements.h"

namespace metrivo::db {

namespace {

std::string Id(int id) {
    return std::to_string(id);
}

// One command's statements as one unit of work. The statements run on the shared query as
// ever; a command that leaves before Commit (an exception) rolls everything back.
class Transaction {
public:
    explicit Transaction(TDMMain &dm) : dm_(dm) {
        dm_.SharedQuery.Close();
        // IMMEDIATE takes the write lock now, under the lock retry rule, rather than
        // failing half-way through the command.
        dm_.Database().Execute("BEGIN IMMEDIATE");
    }
    ~Transaction() {
        if (committed_)
            return;
        try {
            dm_.SharedQuery.Close();
            dm_.Database().Execute("ROLLBACK");
        } catch (...) {
            // SQLite has rolled back already when the failure ended the transaction.
        }
    }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void Commit() {
        dm_.Database().Execute("COMMIT");
        committed_ = true;
    }

private:
    TDMMain &dm_;
    bool committed_ = false;
};

// The select list and join that read a unit's exact factor beside DW's columns, as
// SelectUnits does; the table is absent from an older database.
std::string ExactColumn(bool exact) {
    return exact ? ", JQBZ" : ", NULL";
}
std::string ExactJoin(bool exact) {
    return exact ? " left join DWJQ on DWJQ.DWID = DW.DWID and DWJQ.LX = 0" : "";
}

// Brings the unit's DWJQ row in line with its definition, inside the caller's transaction.
void WriteExact(TDMMain &dm, int unitId, const UnitDefinition &unit) {
    if (unit.Exact) {
        if (!HasExactFactorTable(dm.Database()))
            CreateExactFactorTable(dm);
        WriteExactFactor(dm, unitId, *unit.Exact);
    } else if (HasExactFactorTable(dm.Database()))
        DeleteExactFactor(dm, unitId); // a stale row, or one the edit made wrong
}

bool HasRows(TQuery &q) {
    q.Open();
    const bool found = !q.Eof();
    q.Close();
    return found;
}

} // namespace

// --- Units -----------------------------------------------------------------------------

std::vector<UnitRow> SelectReferenceUnits(TDMMain &dm, int categoryId, int exceptUnitId) {
    const bool exact = HasExactFactorTable(dm.Database());
    TQuery &q = dm.SharedQuery;
    std::string sql = "select DW.DWID, DWMC, JBBZ" + ExactColumn(exact) + " from DW" +
                      ExactJoin(exact) + " where SSLBID =" + Id(categoryId);
    if (exceptUnitId != -1)
        sql += " and DW.dwid <> " + Id(exceptUnitId);
    q.SetSql(sql + " order by DW.DWID");
    std::vector<UnitRow> rows;
    for (q.Open(); !q.Eof(); q.Next()) {
        UnitRow row{q.FieldAsInteger(0), q.FieldAsString(1), q.FieldAsOptionalFloat(2)};
        row.Exact = ExactFactorOfRow(q.FieldAsString(3), row.Factor);
        rows.push_back(std::move(row));
    }
    q.Close();
    return rows;
}

bool UnitNameTaken(TDMMain &dm, const std::string &name, int categoryId,
                   std::optional<int> exceptUnitId) {
    TQuery &q = dm.SharedQuery;
    std::string sql = "select DWID from DW where DWMC = ? and SSLBID = " + Id(categoryId);
    if (exceptUnitId)
        sql += " and DWID <> " + Id(*exceptUnitId);
    q.SetSql(sql);
    q.Bind(name);
    return HasRows(q);
}

std::vector<ListedUnit> SelectListedUnits(TDMMain &dm, int categoryId) {
    const bool exact = HasExactFactorTable(dm.Database());
    TQuery &q = dm.SharedQuery;
    q.SetSql("select DW.DWID, DWMC, JBBZ, DYJLDWID" + ExactColumn(exact) + " from DW" +
             ExactJoin(exact) + " where Jbdw=0 and SSLBID =" + Id(categoryId) +
             " order by DW.DWID");
    std::vector<ListedUnit> rows;
    for (q.Open(); !q.Eof(); q.Next()) {
        ListedUnit unit{q.FieldAsInteger(0), q.FieldAsString(1), q.FieldAsOptionalFloat(2), {}};
        if (!q.FieldAsString(3).empty())
            unit.ReferenceId = q.FieldAsInteger(3);
        unit.Exact = ExactFactorOfRow(q.FieldAsString(4), unit.Factor);
        rows.push_back(std::move(unit));
    }
    q.Close();
    return rows;
}

std::optional<int> SelectBaseUnitId(TDMMain &dm, int categoryId) {
    TQuery &q = dm.SharedQuery;
    q.SetSql("select dwid from dw where Jbdw=1 and SSLBID = " + Id(categoryId));
    q.Open();
    std::optional<int> id;
    if (!q.Eof())
        id = q.FieldAsInteger(0);
    q.Close();
    return id;
}

int AddUnit(TDMMain &dm, const UnitDefinition &unit) {
    Transaction transaction(dm);
    const int id =
        InsertUnit(dm, unit.Name, unit.CategoryId, unit.Factor, /*isBase=*/false, unit.ReferenceId);
    WriteExact(dm, id, unit);
    transaction.Commit();
    return id;
}

void UpdateUnit(TDMMain &dm, int unitId, const UnitDefinition &unit) {
    Transaction transaction(dm);
    TQuery &q = dm.SharedQuery;
    q.SetSql("update DW set DWMC = ?, SSLBID = " + Id(unit.CategoryId) +
             ", JBBZ = ?, Jbdw = 0, DYJLDWID = " + Id(unit.ReferenceId) +
             " where DWID = " + Id(unitId));
    q.Bind(unit.Name);
    q.BindFloat(unit.Factor);
    q.ExecSQL();
    WriteExact(dm, unitId, unit);
    transaction.Commit();
}

void DeleteUnit(TDMMain &dm, int categoryId, int unitId) {
    Transaction transaction(dm);
    TQuery &q = dm.SharedQuery;
    q.SetSql("delete from DW where SSLBID =" + Id(categoryId) + " and DwID= " + Id(unitId));
    q.ExecSQL();
    if (AliasTableExists(dm)) {
        q.SetSql("delete from DWBM where DWID = " + Id(unitId));
        q.ExecSQL();
    }
    if (HasExactFactorTable(dm.Database()))
        DeleteExactFactor(dm, unitId);
    DeleteMixedListsOfUnit(dm.Database(), unitId);
    q.SetSql("select dwid from dw where Jbdw=1 and SSLBID = " + Id(categoryId));
    q.Open();
    const int base = q.FieldAsInteger(0); // no base unit: EDatabaseError, all rolled back
    q.Close();
    q.SetSql("update DW set DYJLDWID = " + Id(base) + " where SSLBID =" + Id(categoryId) +
             " and DYJLDWID= " + Id(unitId));
    q.ExecSQL();
    transaction.Commit();
}

// --- Categories ----------------------------------------------------------------------

std::vector<CategoryListRow> SelectCategoryList(TDMMain &dm) {
    TQuery &q = dm.SharedQuery;
    q.SetSql("select lb.lbid, lb.lbmc, dw.dwid, dw.dwmc from lb, dw "
             "where dw.SSLBID=lb.lbid and dw.Jbdw=1 order by lb.lbid, dw.dwid");
    std::vector<CategoryListRow> rows;
    for (q.Open(); !q.Eof(); q.Next())
        rows.push_back(
            {q.FieldAsInteger(0), q.FieldAsString(1), q.FieldAsInteger(2), q.FieldAsString(3)});
    q.Close();
    return rows;
}

bool CategoryNameTaken(TDMMain &dm, const std::string &name, std::optional<int> exceptCategoryId) {
    TQuery &q = dm.SharedQuery;
    std::string sql = "select LBID from LB where LBMC = ?";
    if (exceptCategoryId)
        sql += " and LBID <> " + Id(*exceptCategoryId);
    q.SetSql(sql);
    q.Bind(name);
    return HasRows(q);
}

CategoryListRow AddCategory(TDMMain &dm, const std::string &name, const std::string &baseUnitName) {
    Transaction transaction(dm);
    // The new rows are known by the ids the engine gave them, not looked up by name: a
    // rename may since have given another category the same name.
    const int category = InsertCategory(dm, name);
    const int base = InsertUnit(dm, baseUnitName, category, 1, /*isBase=*/true, {});
    UpdateReferenceUnit(dm, base, base);
    transaction.Commit();
    return {category, name, base, baseUnitName};
}

void RenameCategory(TDMMain &dm, int categoryId, int baseUnitId, const std::string &name,
                    const std::string &baseUnitName) {
    Transaction transaction(dm);
    TQuery &q = dm.SharedQuery;
    q.SetSql("update LB set LBMC = ? where LBID = " + Id(categoryId));
    q.Bind(name);
    q.ExecSQL();
    q.SetSql("update DW set DWMC = ? where DWID = " + Id(baseUnitId));
    q.Bind(baseUnitName);
    q.ExecSQL();
    transaction.Commit();
}

bool CategoryHasUnits(TDMMain &dm, int categoryId) {
    TQuery &q = dm.SharedQuery;
    q.SetSql("select DWID from DW where Jbdw=0 and SSLBID =" + Id(categoryId));
    return HasRows(q);
}

void DeleteCategory(TDMMain &dm, int categoryId) {
    Transaction transaction(dm);
    TQuery &q = dm.SharedQuery;
    if (AliasTableExists(dm)) {
        q.SetSql("delete from DWBM where DWID in (select DWID from DW where SSLBID =" +
                 Id(categoryId) + ")");
        q.ExecSQL();
    }
    if (HasExactFactorTable(dm.Database())) {
        q.SetSql("delete from DWJQ where DWID in (select DWID from DW where SSLBID =" +
                 Id(categoryId) + ")");
        q.ExecSQL();
    }
    DeleteMixedListsOfCategory(dm.Database(), categoryId);
    q.SetSql("delete from DW where SSLBID =" + Id(categoryId));
    q.ExecSQL();
    q.SetSql("delete from Lb where LBID =" + Id(categoryId));
    q.ExecSQL();
    transaction.Commit();
}

bool AliasTableExists(TDMMain &dm) {
    TQuery &q = dm.SharedQuery;
    q.SetSql("select name from sqlite_master where type = 'table' and name = 'DWBM'");
    return HasRows(q);
}

} // namespace metrivo::db
