#include "ExactFactors.h"

#include <sqlcipher/sqlite3.h>

#include <string>

namespace metrivo::db {

namespace {
const char *const kCreateTable = "CREATE TABLE IF NOT EXISTS DWJQ (DWID INTEGER PRIMARY KEY, "
                                 "LX INTEGER NOT NULL DEFAULT 0, JQBZ TEXT NOT NULL, PY TEXT)";
} // namespace

void CreateExactFactorTable(TDMMain &dm) {
    TQuery &q = dm.SharedQuery;
    q.SetSql(kCreateTable);
    q.ExecSQL();
}

void CreateExactFactorTable(Connection &connection) {
    connection.Execute(kCreateTable);
}

bool HasExactFactorTable(Connection &connection) {
    // Loads the schema if no statement has yet; afterwards a hash look-up.
    const int rc = sqlite3_table_column_metadata(connection.Handle(), "main", "DWJQ", "JQBZ",
                                                 nullptr, nullptr, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        return true;
    if (rc == SQLITE_ERROR) // no such table (or column)
        return false;
    connection.Fail(rc);
}

void WriteExactFactor(TDMMain &dm, int unitId, const ExactFactor &factor) {
    TQuery &q = dm.SharedQuery;
    q.SetSql("insert or replace into DWJQ (DWID, LX, JQBZ, PY) values (" + std::to_string(unitId) +
             ", 0, ?, NULL)");
    q.Bind(factor.Text());
    q.ExecSQL();
}

void WriteUnitScale(TDMMain &dm, int unitId, const exact::UnitScale &scale) {
    TQuery &q = dm.SharedQuery;
    const bool offset = scale.Kind == ScaleKind::Offset;
    q.SetSql("insert or replace into DWJQ (DWID, LX, JQBZ, PY) values (" + std::to_string(unitId) +
             ", " + std::to_string(static_cast<int>(scale.Kind)) + ", ?, " +
             (offset ? "?" : "NULL") + ")");
    q.Bind(scale.Factor.Text());
    if (offset)
        q.Bind(exact::UnitScale::OffsetText(scale.Offset));
    q.ExecSQL();
}

void DeleteExactFactor(TDMMain &dm, int unitId) {
    TQuery &q = dm.SharedQuery;
    q.SetSql("delete from DWJQ where DWID = " + std::to_string(unitId));
    q.ExecSQL();
}

std::optional<ExactFactor> ExactFactorOfRow(std::string_view text, std::optional<double> factor) {
    if (text.empty() || !factor)
        return std::nullopt;
    auto exact = ExactFactor::Parse(text);
    if (!exact || exact->NearestDouble() != factor)
        return std::nullopt;
    return exact;
}

} // namespace metrivo::db

namespace metrivo::db {

void ReadScale(UnitRow &row, std::string_view factorText, int kind, std::string_view offsetText) {
    if (kind == static_cast<int>(ScaleKind::Plain) || row.Factor) {
        row.Exact = ExactFactorOfRow(factorText, row.Factor);
        return;
    }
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
