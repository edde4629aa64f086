#pragma once
// The statements on the unit database, one function each. Every statement is fixed text
// plus ids in decimal; every name is a bound parameter. Each runs on the shared query of
// the data module, one at a time and outside any transaction, and leaves the query closed.
// Engine failures propagate as EDBEngineError.

#include "UnitRow.h"
#include "UntDM.h"

#include <optional>
#include <string>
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
std::vector<CategoryRow> ReadCategoryTable(TDMMain &dm);

// The units of a category in the order they were added (DWID), which for the shipped
// units is the catalogue's order; each with its stored factor, and its exact factor where
// table DWJQ holds one that JBBZ still matches, or its kind, exact factor and offset for a
// unit with an offset or a reciprocal unit (ReadScale). Unknown category: empty list.
std::vector<UnitRow> SelectUnits(TDMMain &dm, int categoryId);

// The remembered unit pair of a category; nothing when no such category. NULL reads "".
std::optional<UnitPair> SelectUnitPair(TDMMain &dm, int categoryId);
void UpdateUnitPair(TDMMain &dm, int categoryId, const std::string &source,
                    const std::string &target);

// The version text of the shipped data (the DW row -100/-100); nothing when absent.
std::optional<std::string> SelectDataVersion(TDMMain &dm);

// Adds a category row and returns its new id.
int InsertCategory(TDMMain &dm, const std::string &name);
// Adds a unit row and returns its new id. referenceId nothing: NULL until set; factor
// nothing: JBBZ NULL (a unit with an offset or a reciprocal unit, defined in DWJQ only).
int InsertUnit(TDMMain &dm, const std::string &name, int categoryId, std::optional<double> factor,
               bool isBase, std::optional<int> referenceId);
void UpdateReferenceUnit(TDMMain &dm, int unitId, int referenceId);
// Writes the data-version row (replacing an earlier one).
void WriteDataVersion(TDMMain &dm, const std::string &version);

} // namespace metrivo::db
