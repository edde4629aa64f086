#pragma once
// The covering index of a category's unit list: SelectUnits reads DWID, DWMC and JBBZ of one
// SSLBID from the index alone, in DWID order, instead of visiting rows scattered over the
// whole table once DW grows large.

#include "SqlCipher.h"

namespace metrivo::db {

inline constexpr const char *kUnitListIndex = "DW_SSLBID_UNITS";

// True when the database holds the index. Throws EDBEngineError when it cannot be read.
bool HasUnitListIndex(Connection &connection);

// Creates the index in a new database. Throws EDBEngineError on failure.
void CreateUnitListIndex(Connection &connection);

// Adds the index to an older database that lacks it. Only on a connection open for
// writing; a read-only one is left as it is. Never throws: a database that cannot take the
// index now (locked by another copy, full disk) works without it and gets it at a later
// open. Returns whether the index exists afterwards.
bool AddUnitListIndexIfMissing(Connection &connection) noexcept;

} // namespace metrivo::db
