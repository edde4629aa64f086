#pragma once
// The user's own lists in the unit database: favourite units in the user's order, hidden
// units, and the recent conversions. Each lives in a table of its own, made at the first
// write, so that a database that never had them (the shipped file, an older copy, a file
// opened read-only) reads as empty lists and nothing is written at an open:
//
//   SCDW (收藏单位)  LBID, DWID, XH: the favourites of a category, XH from 0 in the user's order
//   YCDW (隐藏单位)  DWID: units left out of the unit lists
//   LSJL (历史记录)  ID, SJ, LBMC, DW1, DW2, SRZ, JG: one conversion each, by names and texts
//
// A unit deleted in maintenance may leave a row in SCDW or YCDW: every read joins DW, so such
// a row is never seen, and the next write of that category's lists drops it. DWID is
// AUTOINCREMENT, so a later unit never takes over a deleted unit's row. History keeps names,
// not ids: an entry outlives the unit it names, and putting it back looks the names up.
// Every function throws EDBEngineError on an engine failure; a write is one transaction and
// leaves nothing changed when it fails.

#include "SqlCipher.h"

#include <optional>
#include <string>
#include <vector>

namespace metrivo::db {

// Each makes its table when it is missing; nothing else.
void CreateFavouriteTable(Connection &db);
void CreateHiddenTable(Connection &db);
void CreateHistoryTable(Connection &db);

// The favourites of a category, in the user's order, units of that category only.
std::vector<int> SelectFavourites(Connection &db, int categoryId);
// Replaces the category's favourites by unitIds, in that order (the first stands first).
// The units become visible: a favourite is never hidden.
void WriteFavourites(Connection &db, int categoryId, const std::vector<int> &unitIds);

// The hidden units of a category.
std::vector<int> SelectHiddenUnits(Connection &db, int categoryId);
// Hides a unit, which stops being a favourite.
void HideUnit(Connection &db, int unitId);
// Shows every hidden unit of a category again (and drops rows whose unit is gone).
void ShowHiddenUnits(Connection &db, int categoryId);

// The category's base unit (Jbdw = 1); nothing for a category without one.
std::optional<int> SelectBaseUnit(Connection &db, int categoryId);

// How many conversions the history keeps: the newest ones.
inline constexpr int kHistoryLength = 50;

struct Conversion {
    std::string Time; // local time, "2026-03-01 14:05:09"
    std::string Category;
    std::string Source;
    std::string Target;
    std::string Input;
    std::string Result;

    // The same conversion, whenever it was made.
    bool SameAs(const Conversion &other) const {
        return Category == other.Category && Source == other.Source && Target == other.Target &&
               Input == other.Input && Result == other.Result;
    }
};

// Adds a conversion unless the newest entry is the same one; then drops all but the newest
// kHistoryLength. True when it was added.
bool RecordConversion(Connection &db, const Conversion &conversion);
// The history, newest first.
std::vector<Conversion> SelectHistory(Connection &db);
void ClearHistory(Connection &db);

} // namespace metrivo::db
