/*
 * Keeps the DWJQ rows that carry a unit's exact definition beside the double in DW. Every writer
 * goes through WriteExactRow's insert-or-replace keyed by unit id, while deletion first checks
 * that the table exists. On load, ExactFactorOfRow and ReadScale decide whether a row's text still
 * describes the unit or must be ignored, so that the unit falls back to JBBZ or is refused.
 */
#include "ExactFactors.h"

namespace metrivo::db {

bool HasExactFactorTable(Connection &connection) {
    return TableExists(connection, kExactFactorTable);
}

void WriteExactRow(Connection &connection, int unitId, long long kind, std::string_view factor,
                   const std::optional<std::string> &offset) {
    // Replaces any row: a new unit may reuse the id of one deleted by an older Metrivo.
    Statement(connection, "insert or replace into DWJQ (DWID, LX, JQBZ, PY) values (?, ?, ?, ?)")
        .Bind(unitId, kind, factor, offset)
        .Run();
}

void WriteExactFactor(Connection &connection, int unitId, const ExactFactor &factor) {
    WriteExactRow(connection, unitId, static_cast<long long>(ScaleKind::Plain), factor.Text(),
                  std::nullopt);
}

// Only an offset scale carries PY; the other kinds leave offset empty.
void WriteUnitScale(Connection &connection, int unitId, const exact::UnitScale &scale) {
    std::optional<std::string> offset;
    if (scale.Kind == ScaleKind::Offset)
        offset = exact::UnitScale::OffsetText(scale.Offset);
    WriteExactRow(connection, unitId, static_cast<long long>(scale.Kind), scale.Factor.Text(),
                  offset);
}

// The existence check lets a database without DWJQ pass through without an error.
void DeleteExactFactor(Connection &connection, int unitId) {
    if (HasExactFactorTable(connection))
        Statement(connection, "delete from DWJQ where DWID = ?").Bind(unitId).Run();
}

std::optional<ExactFactor> ExactFactorOfRow(std::string_view text, std::optional<double> factor) {
    if (text.empty() || !factor)
        return std::nullopt;
    auto exact = ExactFactor::Parse(text);
    // Kept only if its nearest double is exactly the stored JBBZ: text "1/3" beside a JBBZ later
    // edited to 0.33 gives nothing, and the unit converts through 0.33.
    if (!exact || exact->NearestDouble() != factor)
        return std::nullopt;
    return exact;
}

} // namespace metrivo::db

namespace metrivo::db {

void ReadScale(UnitRow &row, std::string_view factorText, int kind, std::string_view offsetText) {
    // A non-NULL JBBZ wins over any kind, so such a row is read as plain.
    if (kind == static_cast<int>(ScaleKind::Plain) || row.Factor) {
        row.Exact = ExactFactorOfRow(factorText, row.Factor);
        return;
    }
    // Here JBBZ is NULL; an unknown kind leaves Exact empty as well, so the unit has neither a
    // factor nor an exact scale.
    if (kind != static_cast<int>(ScaleKind::Offset) &&
        kind != static_cast<int>(ScaleKind::Reciprocal)) {
        row.Factor.reset();
        return;
    }
    row.Kind = static_cast<ScaleKind>(kind);
    row.Exact = ExactFactor::Parse(factorText);
    if (row.Kind == ScaleKind::Offset) {
        if (auto offset = exact::UnitScale::ParseOffset(offsetText))
            row.Offset = *std::move(offset);
        else
            row.Exact.reset();
    }
}

} // namespace metrivo::db
