/*
 * Writes a scale unit as one transaction: its DW row first, then its exact DWJQ row through
 * WriteScale. StoredFactor decides JBBZ: the double only for a plain unit, NULL otherwise.
 */
#include "ScaleUnits.h"

#include "ExactFactors.h"
#include "Schema.h"
#include "Statements.h"
#include "Transaction.h"

#include <cassert>

namespace metrivo::db {

namespace {

// JBBZ as the DWJQ header asks: the nearest double for a plain unit, else NULL.
std::optional<double> StoredFactor(const UnitRow &scale) {
    return scale.Kind == ScaleKind::Plain ? scale.Factor : std::nullopt;
}

void WriteScale(TDMMain &dm, int unitId, const UnitRow &scale) {
    // Exact is required; it is dereferenced below.
    assert(scale.Exact);
    // Created inside the caller's transaction, so a failure also undoes the table.
    if (!HasExactFactorTable(dm))
        CreateExactFactorTable(dm);
    WriteUnitScale(dm, unitId, {scale.Kind, *scale.Exact, scale.Offset});
}

} // namespace

int AddScaleUnit(TDMMain &dm, const ScaleUnitDefinition &unit) {
    Transaction scope(dm);
    const int id = InsertUnit(dm, unit.Name, unit.CategoryId, StoredFactor(unit.Scale),
                              /*isBase=*/false, unit.ReferenceId);
    WriteScale(dm, id, unit.Scale);
    scope.Commit();
    return id;
}

void UpdateScaleUnit(TDMMain &dm, int unitId, const ScaleUnitDefinition &unit) {
    Transaction scope(dm);
    const std::optional<double> factor = StoredFactor(unit.Scale);
    // Jbdw is forced to 0: a unit written here is never the category's base unit.
    Statement(dm, "update DW set DWMC = ?, SSLBID = ?, JBBZ = ?, Jbdw = 0, DYJLDWID = ? "
                  "where DWID = ?")
        .Bind(unit.Name, unit.CategoryId, factor, unit.ReferenceId, unitId)
        .Run();
    WriteScale(dm, unitId, unit.Scale);
    scope.Commit();
}

} // namespace metrivo::db
