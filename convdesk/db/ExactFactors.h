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
// DW.JBBZ stays the double nearest to JQBZ for kind 0, so a Metrivo that does not know this
// table converts as it always did. Kinds 1 and 2 have JBBZ NULL: no factor converts them,
// and an older Metrivo refuses a NULL factor rather than giving a wrong answer. A unit
// without a row, or a database without the table, converts through JBBZ.

#include "ExactNumber.h"
#include "Schema.h"
#include "UnitRow.h"
#include "UntDM.h"

#include <optional>
#include <string>
#include <string_view>

namespace metrivo::db {

// Statements as Statements.h says: on any connection, values bound, no transaction of their
// own. The table itself: CreateExactFactorTable (Schema.h).

// Whether the database holds DWJQ (TableExists: a look-up in the schema SQLite keeps in
// memory). Throws EDBEngineError when the schema cannot be read.
bool HasExactFactorTable(Connection &connection);

// Stores (or replaces) the exact factor of unit unitId as kind 0. The caller keeps JBBZ
// the double nearest to it (factor.NearestDouble()).
void WriteExactFactor(Connection &connection, int unitId, const ExactFactor &factor);

// Stores (or replaces) the exact definition of unit unitId: its kind, factor and (kind 1)
// offset. The caller keeps JBBZ as the header says: nearest double for kind 0, else NULL.
void WriteUnitScale(Connection &connection, int unitId, const exact::UnitScale &scale);

// Stores (or replaces) a DWJQ row as text, copied from another database unread.
void WriteExactRow(Connection &connection, int unitId, long long kind, std::string_view factor,
                   const std::optional<std::string> &offset);

// Forgets the exact factor of unit unitId (a unit whose factor no longer is exact); a
// database without the table has none to forget.
void DeleteExactFactor(Connection &connection, int unitId);

// The exact factor a row carries, read once at load: nothing when the text is missing or
// outside the grammar, or when JBBZ is no longer its nearest double (a factor edited by a
// Metrivo that does not know DWJQ), so that such a unit converts through JBBZ as before.
std::optional<ExactFactor> ExactFactorOfRow(std::string_view text, std::optional<double> factor);

// Fills the exact definition of a row read with its DWJQ columns (JQBZ, LX, PY; "", 0, ""
// where the unit has no DWJQ row). Kind 0: Exact as ExactFactorOfRow gives it. Kinds 1 and
// 2 hold only while JBBZ is NULL (an older Metrivo that set a factor made the unit plain);
// then a factor or offset outside the grammar leaves Exact empty, and an unknown kind clears
// Factor too, so that such a unit is refused like one with a NULL factor.
void ReadScale(UnitRow &row, std::string_view factorText, int kind, std::string_view offsetText);

} // namespace metrivo::db
