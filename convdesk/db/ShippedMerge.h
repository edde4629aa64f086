#pragma once
// Brings a user's copy of the unit database up to a newer shipped database without losing
// anything of the user's: only categories and units that were never offered to this copy
// are added; no row the user has is changed or removed.
//
// What was offered is recorded in the copy's own table GXJL (更新记录: LBMC, DWMC; an
// empty DWMC stands for the category itself), keyed by the shipped names. A copy without
// that table gets it on its first merge check, holding the names the copy has then, so
// that everything it already had counts as offered.

#include "SqlCipher.h"

#include <optional>
#include <string>

namespace metrivo::db {

struct MergeResult {
    bool merged = false; // the shipped version was newer and its rows were merged
    int categoriesAdded = 0;
    int unitsAdded = 0;
};

// True when shipped names a later data version than copy. Versions are dates (2010-12-09,
// with or without leading zeros) compared by their numbers; other texts count as newer
// whenever they differ. No shipped version: never newer; no copy version: always.
bool IsNewerDataVersion(const std::optional<std::string> &shipped,
                        const std::optional<std::string> &copy);

// Merges shipped into copy in one transaction when shipped carries a newer data version;
// then sets the copy's data-version row to the shipped one. A unit is added to the copy's
// category of the same name (created with its base unit when it was never offered), with
// its factor carried over through a unit both share by name (the base unit first); a unit
// whose category the user removed or which shares no unit with it is left out, unrecorded.
// Aliases (table DWBM) of added units are copied when the shipped database has them.
// Throws EDBEngineError; the copy is then rolled back to what it was.
MergeResult MergeShipped(Connection &copy, Connection &shipped);

} // namespace metrivo::db
