#pragma once
// The tables of the unit database and the data-version row, each written in this one place,
// for the catalogue build, the data module, the maintenance commands and the shipped merge
// alike.
//
// A table follows one pattern:
//   - its name as a constant below, and one Create...Table(Connection &) here that creates it
//     with its indexes "IF NOT EXISTS", so the same call makes a new database and brings an
//     older one up; it runs inside the caller's transaction when there is one;
//   - a table an older database may lack is asked for with TableExists before it is read or
//     written, and a missing one reads as empty (aliases, exact factors ...);
//   - its rows are read and written by statements of a file of its own (AliasStatements,
//     ExactFactors ...), each on a Connection with every value bound (SqlCipher.h).
// A new table (a list of the user's, say) adds its constant and Create function here and
// keeps its statements in its own file.
//
// Every function throws EDBEngineError on an engine failure.

#include "SqlCipher.h"

#include <optional>
#include <string>

namespace metrivo::db {

inline constexpr const char *kCategoryTable = "LB";      // categories
inline constexpr const char *kUnitTable = "DW";          // units, and the data-version row
inline constexpr const char *kAliasTable = "DWBM";       // other names of a unit
inline constexpr const char *kExactFactorTable = "DWJQ"; // exact definitions (ExactFactors.h)
inline constexpr const char *kOfferedTable = "GXJL";     // names a merge offered (ShippedMerge.h)

// Whether the database holds the table. Answered from the schema SQLite keeps in memory when
// the table is there; "no" is checked against the file, so a table another connection added
// since counts.
bool TableExists(Connection &connection, const char *table);
// Whether the database holds the index (read from the file's schema).
bool IndexExists(Connection &connection, const char *index);

// LB: LBID, LBMC (the name), DW1 and DW2 (the category's remembered unit pair).
void CreateCategoryTable(Connection &connection);
// DW: DWID, DWMC (the name), SSLBID (its category), JBBZ (base units per one of it; NULL for
// a unit defined by DWJQ alone), Jbdw (1 for the category's base unit), DYJLDWID (the unit it
// was defined against). Its list index is UnitListIndex.h's.
void CreateUnitTable(Connection &connection);
// DWBM: DWID, BM (an alias); indexed by name for the searches and by unit for deleting.
void CreateAliasTable(Connection &connection);
// DWJQ: DWID, LX, JQBZ, PY; the columns are described in ExactFactors.h.
void CreateExactFactorTable(Connection &connection);
// GXJL: LBMC, DWMC ("" for the category itself); the names a merge has offered.
void CreateOfferedTable(Connection &connection);

// The version text of the shipped data, kept as the DW row -100 of category -100 (no LB row
// has that id, so no list shows it); nothing when absent.
std::optional<std::string> SelectDataVersion(Connection &connection);
// Writes the data-version row, replacing an earlier one.
void WriteDataVersion(Connection &connection, const std::string &version);

} // namespace metrivo::db
