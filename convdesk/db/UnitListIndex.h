#pragma once
// The indexes of a category's unit list: SelectUnits reads DWID, DWMC and JBBZ of one SSLBID
// from the covering index alone, in DWID order, instead of visiting rows scattered over the
// whole table once DW grows large; the main window reads the ids alone from the narrow one.

#include "SqlCipher.h"

namespace metrivo::db {

inline constexpr const char *kUnitListIndex = "DW_SSLBID_UNITS";
// The narrow one beside it, for a category's ids alone (SelectUnitIds): a fifth of the pages.
// Older databases may have it already.
inline constexpr const char *kUnitIdIndex = "DW_SSLBID";

// True when the database holds both indexes. Throws EDBEngineError when it cannot be read.
bool HasUnitListIndex(Connection &connection);

// Creates the indexes in a new database. Throws EDBEngineError on failure.
void CreateUnitListIndex(Connection &connection);

// Adds the indexes to an older database that lacks either. Only on a connection open for
// writing; a read-only one is left as it is. Never throws: a database that cannot take the
// index now (locked by another copy, full disk) works without it and gets it at a later
// open. Returns whether the index exists afterwards.
bool AddUnitListIndexIfMissing(Connection &connection) noexcept;

} // namespace metrivo::db
