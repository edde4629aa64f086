#pragma once
// Writing a unit of a temperature scale or of fuel consumption: its DW row (JBBZ NULL
// unless the unit is plain) and its exact definition in DWJQ, as one unit of work. Deleting
// such a unit is DeleteUnit's (Maintenance.h), which removes its DWJQ row as for any unit.

#include "UnitRow.h"
#include "UntDM.h"

#include <string>

namespace metrivo::db {

// What the unit editor defines for such a category. Scale holds the unit's Kind, Exact
// (required) and Offset, and Factor, the nearest double of Exact, for a plain unit.
struct ScaleUnitDefinition {
    std::string Name; // as typed
    int CategoryId = 0;
    int ReferenceId = 0;
    UnitRow Scale;
};

// Appends the unit and its DWJQ row (the table created when missing); returns its new id.
// One transaction: on failure nothing is written and the engine's error propagates.
int AddScaleUnit(TDMMain &dm, const ScaleUnitDefinition &unit);

// Writes the definition over the unit's DW row (all five columns) and its DWJQ row. One
// transaction, as AddScaleUnit.
void UpdateScaleUnit(TDMMain &dm, int unitId, const ScaleUnitDefinition &unit);

} // namespace metrivo::db
