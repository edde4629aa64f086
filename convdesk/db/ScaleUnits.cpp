#include "ScaleUnits.h"

#include "ExactFactors.h"
#include "Statements.h"

#include <cassert>

namespace metrivo::db {

namespace {

// The command's statements as one unit of work: rolled back unless committed.
class WriteScope {
public:
    explicit WriteScope(TDMMain &dm) : dm_(dm) {
        dm_.SharedQuery.Close();
        dm_.Database().Execute("BEGIN IMMEDIATE");
    }
    ~WriteScope() {
        if (committed_)
            return;
        try {
            dm_.SharedQuery.Close();
            dm_.Database().Execute("ROLLBACK");
        } catch (...) {
            // SQLite has rolled back already when the failure ended the transaction.
        }
    }
    WriteScope(const WriteScope &) = delete;
    WriteScope &operator=(const WriteScope &) = delete;
    void Commit() {
        dm_.Database().Execute("COMMIT");
        committed_ = true;
    }

private:
    TDMMain &dm_;
    bool committed_ = false;
};

// JBBZ as the DWJQ header asks: the nearest double for a plain unit, else NULL.
std::optional<double> StoredFactor(const UnitRow &scale) {
    return scale.Kind == ScaleKind::Plain ? scale.Factor : std::nullopt;
}

void WriteScale(TDMMain &dm, int unitId, const UnitRow &scale) {
    assert(scale.Exact);
    if (!HasExactFactorTable(dm.Database()))
        CreateExactFactorTable(dm);
    WriteUnitScale(dm, unitId, {scale.Kind, *scale.Exact, scale.Offset});
}

} // namespace

int AddScaleUnit(TDMMain &dm, const ScaleUnitDefinition &unit) {
    WriteScope scope(dm);
    const int id = InsertUnit(dm, unit.Name, unit.CategoryId, StoredFactor(unit.Scale),
                              /*isBase=*/false, unit.ReferenceId);
    WriteScale(dm, id, unit.Scale);
    scope.Commit();
    return id;
}

void UpdateScaleUnit(TDMMain &dm, int unitId, const ScaleUnitDefinition &unit) {
    WriteScope scope(dm);
    const std::optional<double> factor = StoredFactor(unit.Scale);
    TQuery &q = dm.SharedQuery;
    q.SetSql("update DW set DWMC = ?, SSLBID = " + std::to_string(unit.CategoryId) +
             ", JBBZ = " + (factor ? "?" : "NULL") + ", Jbdw = 0, DYJLDWID = " +
             std::to_string(unit.ReferenceId) + " where DWID = " + std::to_string(unitId));
    q.Bind(unit.Name);
    if (factor)
        q.BindFloat(*factor);
    q.ExecSQL();
    WriteScale(dm, unitId, unit.Scale);
    scope.Commit();
}

} // namespace metrivo::db
