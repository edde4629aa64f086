#pragma once
// The statements of export, import and restore: the whole unit catalogue of a database read
// at once, and the rows an import writes. Fixed text plus ids in decimal, names bound, on a
// connection of the caller's; engine failures propagate as EDBEngineError.

#include "ExactNumber.h"
#include "SqlCipher.h"

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace metrivo::db {

// A unit as export and import see it: its map onto the base unit, exact.
struct StoredUnit {
    int Id = 0;
    std::string Name;
    bool IsBase = false;
    std::optional<int> ReferenceId; // DYJLDWID
    std::optional<double> Factor;   // JBBZ as stored
    // Kind, exact factor and offset: from DWJQ where it holds a usable row, else (plain units)
    // the exact value of JBBZ's shortest decimal, whose nearest double is JBBZ itself. Nothing
    // for a unit no factor converts (NULL JBBZ and no usable DWJQ row).
    std::optional<exact::UnitScale> Scale;
    bool ScaleFromDouble = false; // Scale was taken from JBBZ, not from DWJQ
    std::vector<std::string> Aliases;
};

struct StoredCategory {
    int Id = 0;
    std::string Name;
    std::vector<StoredUnit> Units; // the base unit first (when there is one), then DWID order
    // The category's mixed lists in HHID order, each its unit ids largest first.
    std::vector<std::vector<int>> MixedLists;
};

// Every category (LBID order) with its units, aliases and mixed lists; linear in the rows read.
std::vector<StoredCategory> ReadStoredCatalogue(Connection &connection);

// (category, unit) names; unit "" stands for the category itself.
using UnitNames = std::set<std::pair<std::string, std::string>>;
// The names of every category and unit a database holds.
UnitNames ReadUnitNames(Connection &connection);
// The names recorded as offered by the shipped data (table GXJL); nothing without the table.
std::optional<UnitNames> ReadOfferedNames(Connection &connection);

// The shortest decimal that reads back as exactly value ("0.3048", "1e-05").
std::string ShortestDecimal(double value);

// --- Writing, inside the caller's transaction --------------------------------------------

// A unit row with JBBZ the scale's nearest double for a plain unit, NULL otherwise, and its
// DWJQ row. Returns the new DWID.
int InsertImportedUnit(Connection &connection, int categoryId, const std::string &name, bool isBase,
                       const exact::UnitScale &scale);
// Replaces a unit's definition (JBBZ and DWJQ); its reference unit is UpdateReferenceUnit's.
void ReplaceUnitScale(Connection &connection, int unitId, const exact::UnitScale &scale);
// Creates DWJQ and DWBM where a database from before them lacks them.
void EnsureTransferTables(Connection &connection);

} // namespace metrivo::db
