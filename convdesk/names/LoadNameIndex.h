#pragma once
// The name index of everything in a unit database: its units with their categories, its
// categories and the aliases of table DWBM (none when the table is absent).

#include "NameIndex.h"
#include "UntDM.h"

#include <memory>

namespace metrivo::names {

// Reads the tables through the shared query. Engine failures propagate as EDBEngineError.
std::unique_ptr<NameIndex> LoadNameIndex(db::TDMMain &dm);

// The index of the data module's database as it is now, shared by every window that
// searches: read at the first call and again only once the database has changed (a write
// through this connection, a commit through another, a backup restored into it), or after
// ForgetSharedNameIndex.
// Reading a large database takes seconds; asking again costs two small statements.
// Engine failures propagate as EDBEngineError and leave the last index in place.
std::shared_ptr<const NameIndex> SharedNameIndex(db::TDMMain &dm);

// The next SharedNameIndex reads the database again.
void ForgetSharedNameIndex();

} // namespace metrivo::names
