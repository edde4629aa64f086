#pragma once
// Brings a user's copy of the unit database up to a newer shipped database without losing
// anything of the user's: only categories and units that were never offered to this copy
// are added; no row the user has is changed or removed.
//
// What was offered is recorded in the copy's own table GXJL (更新记录: LBMC, DWMC; an
// empty DWMC stands for the category itself), keyed by the shipped names. The copy gets that
// table when it is made (RecordOfferedNames), holding every name it starts with; a copy
// made by an older version gets it on its first merge check instead.

#include "SqlCipher.h"

#include <optional>
#include <string>
#include <vector>

namespace metrivo::db {

struct MergeResult {
    bool merged = false; // the shipped version was newer and its rows were merged
    int categoriesAdded = 0;
    int unitsAdded = 0;
    int exactFactorsAdded = 0; // DWJQ rows given to the copy's units
    int mixedListsAdded = 0;   // shipped mixed lists given to the copy (MixedLists.h)
    std::string version;       // when merged: the shipped data version the copy now carries

    // A shipped unit (or a category: name "") that arrived under a clear name of its own,
    // because the copy already has a different one of the shipped name.
    struct Renamed {
        std::string category; // the shipped category
        std::string name;     // the shipped unit, "" for the category itself
        std::string arrivedAs;
    };
    std::vector<Renamed> renamed;

    enum class Reason {
        CategoryGone, // the user deleted or renamed the unit's category
        NameTaken,    // the name and its clear name are both taken by other units
        NoSharedUnit, // the copy's category shares no unit to carry the factor over
    };
    struct LeftOut {
        std::string category;
        std::string name;
        Reason reason;
    };
    std::vector<LeftOut> leftOut;

    // For the user, once: what arrived under another name and what was left out, in
    // Chinese, one line each; empty when everything new arrived under its own name.
    std::string summary;
};

// The clear name under which a shipped unit or category arrives beside a different one of
// the same name: 阿米 -> 阿米（新）, the name cut so that the whole stays within 50 GBK bytes.
std::string ClearName(const std::string &name);

// Creates GXJL in a copy that has none, recording every name the copy holds as offered;
// changes nothing else. Called on a new copy before it takes its name, so that a failed
// first merge check can never bring back what the user deleted or renamed since.
void RecordOfferedNames(Connection &copy);

// True when shipped names a later data version than copy. Versions are dates (2010-12-09,
// with or without leading zeros) compared by their numbers; other texts count as newer
// whenever they differ. No shipped version: never newer; no copy version: always.
bool IsNewerDataVersion(const std::optional<std::string> &shipped,
                        const std::optional<std::string> &copy);

// Merges shipped into copy in one transaction when shipped carries a newer data version;
// then sets the copy's data-version row to the shipped one. A unit is added to the copy's
// category of the same name (created with its base unit when it was never offered), with
// its factor carried over through a unit both share by name (the base unit first). Where
// the copy has a unit of that name with another factor (or a category of that name sharing
// no unit), the shipped one arrives under its ClearName. A unit whose category the user
// removed or renamed is left out and recorded, so it is told once; one that shares no unit
// with its category is left out unrecorded, to be tried again by the next version. The
// result lists both, with a summary for the user.
// Aliases (table DWBM) of added units are copied when the shipped database has them.
// Exact factors (table DWJQ): an added unit brings its row when its factor came over
// unchanged; then every unit of the copy without a row gets the row of the shipped unit of
// the same category and unit name whose JBBZ is bit for bit its own, so the user's own units
// and the units whose factor the user changed keep converting through JBBZ. The same filling
// also runs, alone, when the versions are equal but the copy lacks DWJQ (a copy made before
// exact factors were stored): afterwards the copy has the table, so a launch pays one schema
// look-up for it.
// Mixed lists (table DWHH) come as MergeShippedMixedLists says, at a newer version and also
// when the copy has no DWHH yet.
// Throws EDBEngineError; the copy is then rolled back to what it was.
MergeResult MergeShipped(Connection &copy, Connection &shipped);

} // namespace metrivo::db
