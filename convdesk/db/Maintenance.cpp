/*
 * Runs the catalogue's maintenance statements over the unit table DW, the category table LB and
 * the side tables for exact factors (DWJQ), aliases (DWBM) and mixed lists. Each reader binds its
 * values, steps the rows and copies them into a plain struct, opening no transaction. Each writer
 * opens a Transaction first and calls Commit as its last step, so a throw from any statement
 * before it never reaches Commit. DWJQ and DWBM may be absent from a database: the readers and
 * deleters check for them, and WriteExact creates DWJQ when the first exact factor is written.
 */
#include "Maintenance.h"

#include "AliasStatements.h"
#include "ExactFactors.h"
#include "MixedLists.h"
#include "Statements.h"
#include "Transaction.h"

namespace metrivo::db {

namespace {

// Brings the unit's DWJQ row in line with its definition, inside the caller's transaction.
void WriteExact(Connection &connection, int unitId, const UnitDefinition &unit) {
    // The table is created on demand inside the caller's transaction, so a database that never had
    // an exact factor gains DWJQ only when one is written.
    if (unit.Exact) {
        if (!HasExactFactorTable(connection))
            CreateExactFactorTable(connection);
        WriteExactFactor(connection, unitId, *unit.Exact);
    } else {
        DeleteExactFactor(connection, unitId); // a stale row, or one the edit made wrong
    }
}

// The base unit of a category; EDatabaseError when it has none.
int BaseUnitId(Connection &connection, int categoryId) {
    // Called after DeleteUnit's deletes, so a throw here comes before that transaction's Commit.
    const std::optional<int> base = SelectBaseUnitId(connection, categoryId);
    if (!base)
        throw EDatabaseError("category " + std::to_string(categoryId) + " has no base unit");
    return *base;
}

} // namespace

// --- Units -----------------------------------------------------------------------------

std::vector<UnitRow> SelectReferenceUnits(Connection &connection, int categoryId,
                                          int exceptUnitId) {
    // The exact factors as SelectUnits reads them; the table is absent from an older database.
    const bool exact = HasExactFactorTable(connection);
    // LX = 0 sits in the join condition, not in the where clause, so a unit without a DWJQ row
    // still comes back, with NULL in the fourth column; the older-database variant selects that
    // NULL directly so both variants yield four columns.
    Statement s(connection,
                exact ? "select DW.DWID, DWMC, JBBZ, JQBZ from DW left join DWJQ on "
                        "DWJQ.DWID = DW.DWID and DWJQ.LX = 0 where SSLBID = ? and DW.DWID <> ? "
                        "order by DW.DWID"
                      : "select DWID, DWMC, JBBZ, NULL from DW where SSLBID = ? and DWID <> ? "
                        "order by DWID");
    s.Bind(categoryId, exceptUnitId); // -1 is no unit's id
    std::vector<UnitRow> rows;
    while (s.Step()) {
        UnitRow row{static_cast<int>(s.ColumnInt(0)), s.ColumnText(1), s.ColumnOptionalDouble(2)};
        row.Exact = ExactFactorOfRow(s.ColumnText(3), row.Factor);
        rows.push_back(std::move(row));
    }
    return rows;
}

bool UnitNameTaken(Connection &connection, const std::string &name, int categoryId,
                   std::optional<int> exceptUnitId) {
    // "is not NULL" holds for every row: nothing excepted.
    Statement s(connection, "select DWID from DW where DWMC = ? and SSLBID = ? and DWID is not ?");
    // With exceptUnitId 7 the row whose DWID is 7 is skipped, so a unit keeping its own name is no
    // clash.
    s.Bind(name, categoryId, exceptUnitId);
    return s.Step(); // any row
}

std::vector<ListedUnit> SelectListedUnits(Connection &connection, int categoryId) {
    const bool exact = HasExactFactorTable(connection);
    Statement s(connection,
                exact ? "select DW.DWID, DWMC, JBBZ, DYJLDWID, JQBZ from DW left join DWJQ on "
                        "DWJQ.DWID = DW.DWID and DWJQ.LX = 0 where Jbdw = 0 and SSLBID = ? "
                        "order by DW.DWID"
                      : "select DWID, DWMC, JBBZ, DYJLDWID, NULL from DW "
                        "where Jbdw = 0 and SSLBID = ? order by DWID");
    s.Bind(categoryId);
    std::vector<ListedUnit> rows;
    while (s.Step()) {
        ListedUnit unit{
            static_cast<int>(s.ColumnInt(0)), s.ColumnText(1), s.ColumnOptionalDouble(2), {}};
        if (!s.IsNull(3))
            unit.ReferenceId = static_cast<int>(s.ColumnInt(3));
        unit.Exact = ExactFactorOfRow(s.ColumnText(4), unit.Factor);
        rows.push_back(std::move(unit));
    }
    return rows;
}

std::optional<int> SelectBaseUnitId(Connection &connection, int categoryId) {
    // No row means the category has no base unit; with several flagged rows the first the engine
    // yields is taken, as the query gives no order.
    Statement s(connection, "select DWID from DW where Jbdw = 1 and SSLBID = ?");
    s.Bind(categoryId);
    if (!s.Step())
        return std::nullopt;
    return static_cast<int>(s.ColumnInt(0));
}

int AddUnit(Connection &connection, const UnitDefinition &unit) {
    Transaction transaction(connection);
    // The unit row and its DWJQ row are written in one transaction, so a failed exact-factor write
    // leaves no unit behind either.
    const int id = InsertUnit(connection, unit.Name, unit.CategoryId, unit.Factor,
                              /*isBase=*/false, unit.ReferenceId);
    WriteExact(connection, id, unit);
    transaction.Commit();
    return id;
}

void UpdateUnit(Connection &connection, int unitId, const UnitDefinition &unit) {
    Transaction transaction(connection);
    // Jbdw is written as 0 on every update, so the row is stored as a non-base unit whatever it
    // was before.
    Statement(connection, "update DW set DWMC = ?, SSLBID = ?, JBBZ = ?, Jbdw = 0, DYJLDWID = ? "
                          "where DWID = ?")
        .Bind(unit.Name, unit.CategoryId, unit.Factor, unit.ReferenceId, unitId)
        .Run();
    WriteExact(connection, unitId, unit);
    transaction.Commit();
}

void DeleteUnit(Connection &connection, int categoryId, int unitId) {
    Transaction transaction(connection);
    Statement(connection, "delete from DW where SSLBID = ? and DWID = ?")
        .Bind(categoryId, unitId)
        .Run();
    DeleteAliases(connection, unitId);
    DeleteExactFactor(connection, unitId);
    DeleteMixedListsOfUnit(connection, unitId);
    // The base unit is looked up only after the deletes: if unitId was the base unit itself, none
    // is left, BaseUnitId throws and Commit is never reached.
    const int base = BaseUnitId(connection, categoryId); // none: all rolled back
    // The where clause also requires SSLBID, so only units of this category are pointed at the
    // base unit.
    Statement(connection, "update DW set DYJLDWID = ? where SSLBID = ? and DYJLDWID = ?")
        .Bind(base, categoryId, unitId)
        .Run();
    transaction.Commit();
}

// --- Categories ----------------------------------------------------------------------

std::vector<CategoryListRow> SelectCategoryList(Connection &connection) {
    // The inner join with Jbdw = 1 keeps only categories that have a base unit, and a category
    // with two flagged units would appear twice.
    Statement s(connection, "select LB.LBID, LB.LBMC, DW.DWID, DW.DWMC from LB, DW "
                            "where DW.SSLBID = LB.LBID and DW.Jbdw = 1 order by LB.LBID, DW.DWID");
    std::vector<CategoryListRow> rows;
    while (s.Step())
        rows.push_back({static_cast<int>(s.ColumnInt(0)), s.ColumnText(1),
                        static_cast<int>(s.ColumnInt(2)), s.ColumnText(3)});
    return rows;
}

bool CategoryNameTaken(Connection &connection, const std::string &name,
                       std::optional<int> exceptCategoryId) {
    // "is not NULL" holds for every row: nothing excepted.
    Statement s(connection, "select LBID from LB where LBMC = ? and LBID is not ?");
    // With exceptCategoryId 3, category 3 keeping its own name finds no row.
    s.Bind(name, exceptCategoryId);
    return s.Step(); // any row
}

CategoryListRow AddCategory(Connection &connection, const std::string &name,
                            const std::string &baseUnitName) {
    Transaction transaction(connection);
    // The new rows are known by the ids the engine gave them, not looked up by name: a
    // rename may since have given another category the same name.
    const int category = InsertCategory(connection, name);
    // The base unit gets factor 1 and is inserted before its reference can be set, since its id
    // exists only after the insert; the next statement makes it its own reference.
    const int base = InsertUnit(connection, baseUnitName, category, 1, /*isBase=*/true, {});
    UpdateReferenceUnit(connection, base, base);
    transaction.Commit();
    return {category, name, base, baseUnitName};
}

void RenameCategory(Connection &connection, int categoryId, int baseUnitId, const std::string &name,
                    const std::string &baseUnitName) {
    Transaction transaction(connection);
    Statement(connection, "update LB set LBMC = ? where LBID = ?").Bind(name, categoryId).Run();
    Statement(connection, "update DW set DWMC = ? where DWID = ?")
        .Bind(baseUnitName, baseUnitId)
        .Run();
    transaction.Commit();
}

bool CategoryHasUnits(Connection &connection, int categoryId) {
    // Jbdw = 0 leaves the base unit out, so a category holding only its base unit reports false.
    Statement s(connection, "select DWID from DW where Jbdw = 0 and SSLBID = ?");
    s.Bind(categoryId);
    return s.Step(); // any row
}

void DeleteCategory(Connection &connection, int categoryId) {
    Transaction transaction(connection);
    // The alias and exact-factor rows are found through DW by category, so both deletes must run
    // before DW's rows go; each is skipped when its table is absent.
    if (AliasTableExists(connection))
        Statement(connection,
                  "delete from DWBM where DWID in (select DWID from DW where SSLBID = ?)")
            .Bind(categoryId)
            .Run();
    if (HasExactFactorTable(connection))
        Statement(connection,
                  "delete from DWJQ where DWID in (select DWID from DW where SSLBID = ?)")
            .Bind(categoryId)
            .Run();
    DeleteMixedListsOfCategory(connection, categoryId);
    Statement(connection, "delete from DW where SSLBID = ?").Bind(categoryId).Run();
    Statement(connection, "delete from LB where LBID = ?").Bind(categoryId).Run();
    transaction.Commit();
}

bool AliasTableExists(Connection &connection) {
    return TableExists(connection, kAliasTable);
}

} // namespace metrivo::db
