#pragma once
// The statements on the categories and units, one function each, on any connection (the
// data module stands for its own). Every value is a bound parameter (SqlCipher.h). None
// opens a transaction: each joins its caller's (Transaction.h), or commits by itself when
// the caller holds none; a command that writes more than one statement opens one
// (Maintenance.h, ShippedMerge.h, the catalogue build). Engine failures propagate as
// EDBEngineError.

#include "Schema.h"
#include "UnitRow.h"
#include "UntDM.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace metrivo::db {

struct CategoryRow {
    int Id = 0;
    std::string Name;
};

struct UnitPair {
    std::string Source; // DW1
    std::string Target; // DW2
};

// Table LB in LBID order (the order categories were created). Empty LB: empty list.
std::vector<CategoryRow> ReadCategoryTable(Connection &connection);

// The units of a category in the order they were added (DWID), which for the shipped
// units is the catalogue's order; each with its stored factor, and its exact factor where
// table DWJQ holds one that JBBZ still matches, or its kind, exact factor and offset for a
// unit with an offset or a reciprocal unit (ReadScale). Unknown category: empty list.
std::vector<UnitRow> SelectUnits(Connection &connection, int categoryId);
// The units of a category as its lists show them, in the same order: Id, Name and Factor
// only, read from the unit list's covering index. Where the database has exact
// definitions, ScaleRead is false: ReadUnitScale reads a row's when a conversion needs it.
std::vector<UnitRow> SelectUnitList(Connection &connection, int categoryId);
// The ids of a category's units in the order of SelectUnitList, read from the same index.
std::vector<int> SelectUnitIds(Connection &connection, int categoryId);
// The units of those ids (at most a few dozen) as SelectUnitList reads them, in any order;
// an id without a unit in the category is left out.
std::vector<UnitRow> SelectUnitRows(Connection &connection, int categoryId,
                                    const std::vector<int> &ids);
// The ids and names of a category's units whose name equals name with ASCII letters compared
// without regard to case (exactly equal ones among them), in id order; through the name
// index where the database has it, else over the category's units.
std::vector<std::pair<int, std::string>> SelectUnitsNamed(Connection &connection, int categoryId,
                                                          const std::string &name);
// Fills the exact definition of a row SelectUnitList read (Exact, Kind, Offset) as
// SelectUnits would have read it; nothing for a row whose ScaleRead is true.
void ReadUnitScale(Connection &connection, UnitRow &row);
// One unit read as SelectUnits reads it, by its id; nothing when there is none.
std::optional<UnitRow> SelectUnit(Connection &connection, int unitId);

// The remembered unit pair of a category; nothing when no such category. NULL reads "".
std::optional<UnitPair> SelectUnitPair(Connection &connection, int categoryId);
void UpdateUnitPair(Connection &connection, int categoryId, const std::string &source,
                    const std::string &target);

// Adds a category row and returns its new id.
int InsertCategory(Connection &connection, const std::string &name);
// Adds a unit row and returns its new id. referenceId nothing: NULL until set; factor
// nothing: JBBZ NULL (a unit with an offset or a reciprocal unit, defined in DWJQ only).
int InsertUnit(Connection &connection, const std::string &name, int categoryId,
               std::optional<double> factor, bool isBase, std::optional<int> referenceId);
void UpdateReferenceUnit(Connection &connection, int unitId, int referenceId);

} // namespace metrivo::db
