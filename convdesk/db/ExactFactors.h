#pragma once
// Table DWJQ: the exact definition of a unit beside the double its DW row keeps.
//
//   CREATE TABLE DWJQ (
//       DWID INTEGER PRIMARY KEY,        -- the unit, DW.DWID
//       LX   INTEGER NOT NULL DEFAULT 0, -- kind: 0 base = value × JQBZ;
//                                        --       1 base = value × JQBZ + PY (temperatures);
//                                        --       2 base = JQBZ ÷ value (fuel consumption)
//       JQBZ TEXT NOT NULL,              -- the exact factor: "p/q" or "p/q*π^k", the grammar
//                                        -- of ExactFactor (ExactNumber.h)
//       PY   TEXT)                       -- kind 1 only: the exact offset, "[-]p[/q]"
//
// DW.JBBZ stays the double nearest to JQBZ for kind 0 (and NULL for the other kinds), so a
// Metrivo that does not know this table converts as it always did. Only kind 0 is written
// today. A unit without a row, or a database without the table, converts through JBBZ.

#include "ExactNumber.h"
#include "UntDM.h"

#include <optional>
#include <string_view>

namespace metrivo::db {

// Creates DWJQ unless present. Engine failures propagate as EDBEngineError.
void CreateExactFactorTable(TDMMain &dm);
void CreateExactFactorTable(Connection &connection);

// Whether the database holds DWJQ: a look-up in the schema SQLite keeps in memory, no
// statement. Throws EDBEngineError when the schema cannot be read.
bool HasExactFactorTable(Connection &connection);

// Stores (or replaces) the exact factor of unit unitId as kind 0. The caller keeps JBBZ
// the double nearest to it (factor.NearestDouble()).
void WriteExactFactor(TDMMain &dm, int unitId, const ExactFactor &factor);

// Forgets the exact factor of unit unitId (a unit whose factor no longer is exact).
void DeleteExactFactor(TDMMain &dm, int unitId);

// The exact factor a row carries, read once at load: nothing when the text is missing or
// outside the grammar, or when JBBZ is no longer its nearest double (a factor edited by a
// Metrivo that does not know DWJQ), so that such a unit converts through JBBZ as before.
std::optional<ExactFactor> ExactFactorOfRow(std::string_view text, std::optional<double> factor);

} // namespace metrivo::db
