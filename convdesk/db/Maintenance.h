#pragma once
// The statements of catalogue maintenance: the unit list and its editor, the category list
// and its editor. Same convention as Statements.h: on any connection, every value bound.
// Each command marked "one transaction" opens it itself (Transaction.h; nested as a
// savepoint when the caller holds one already): when any of its statements fails the
// database is left exactly as before and the engine's error (EDBEngineError, or
// EDatabaseError for a row that should be there and is not) propagates. The reading
// functions open none.

#include "UnitRow.h"
#include "UntDM.h"

#include <optional>
#include <string>
#include <vector>

namespace metrivo::db {

// A unit of the unit list (every unit of a category but its base unit).
struct ListedUnit {
    int Id = 0;
    std::string Name;
    std::optional<double> Factor;       // JBBZ as stored; nothing when NULL
    std::optional<int> ReferenceId;     // DYJLDWID; nothing when NULL
    std::optional<ExactFactor> Exact{}; // as SelectUnits reads it
};

// What the unit editor defines: written as one DW row with Jbdw false.
struct UnitDefinition {
    std::string Name; // as typed
    int CategoryId = 0;
    double Factor = 0; // base units per one of the unit
    int ReferenceId = 0;
    // The exact factor Factor is the nearest double of, when the unit has one; nothing
    // writes (or leaves) no DWJQ row for it.
    std::optional<ExactFactor> Exact{};
};

// A row of the category list: a category and its base unit.
struct CategoryListRow {
    int CategoryId = 0;
    std::string CategoryName;
    int BaseUnitId = 0;
    std::string BaseUnitName;
};

// --- Units -----------------------------------------------------------------------------

// The units a unit may be defined against: every unit of the category in the order they
// were added, the base unit included, without exceptUnitId (-1: without none). Exact
// factors as SelectUnits reads them.
std::vector<UnitRow> SelectReferenceUnits(Connection &connection, int categoryId, int exceptUnitId);

// Whether another unit of the category bears exactly this name (as typed, not trimmed);
// exceptUnitId (the unit being edited) never counts.
bool UnitNameTaken(Connection &connection, const std::string &name, int categoryId,
                   std::optional<int> exceptUnitId);

// The non-base units of a category in the order they were added. Unknown category: empty.
std::vector<ListedUnit> SelectListedUnits(Connection &connection, int categoryId);

// The base unit of a category; nothing when the category has none.
std::optional<int> SelectBaseUnitId(Connection &connection, int categoryId);

// Appends a unit, with its DWJQ row when it has an exact factor; returns its new id. One
// transaction.
int AddUnit(Connection &connection, const UnitDefinition &unit);

// Writes the definition over the unit's row (all five columns, even when unchanged), and
// its exact factor over its DWJQ row, or deletes that row when it has none. One transaction.
void UpdateUnit(Connection &connection, int unitId, const UnitDefinition &unit);

// Deletes a unit of a category, its aliases, its exact factor and the mixed lists that hold
// it, and points the units defined
// against it to the category's base unit, their factors unchanged. One transaction; a category
// without a base unit fails with EDatabaseError and deletes nothing.
void DeleteUnit(Connection &connection, int categoryId, int unitId);

// --- Categories ----------------------------------------------------------------------

// Every category that has a base unit, with it, in the order the categories were added.
std::vector<CategoryListRow> SelectCategoryList(Connection &connection);

// Whether a category bears exactly this name (as typed); exceptCategoryId (the category
// being renamed) never counts, so keeping its own name is no clash.
bool CategoryNameTaken(Connection &connection, const std::string &name,
                       std::optional<int> exceptCategoryId = std::nullopt);

// Adds a category with its base unit (factor 1, its own reference). One transaction.
CategoryListRow AddCategory(Connection &connection, const std::string &name,
                            const std::string &baseUnitName);

// Renames a category and its base unit; no other column changes. One transaction.
void RenameCategory(Connection &connection, int categoryId, int baseUnitId, const std::string &name,
                    const std::string &baseUnitName);

// Whether a category holds any unit besides its base unit.
bool CategoryHasUnits(Connection &connection, int categoryId);

// Deletes a category, its units, their aliases, exact factors and mixed lists. One transaction.
void DeleteCategory(Connection &connection, int categoryId);

// Whether the unit database has the alias table DWBM (older databases lack it).
bool AliasTableExists(Connection &connection);

} // namespace metrivo::db
