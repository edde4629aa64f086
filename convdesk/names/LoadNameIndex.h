#pragma once
// The name index of everything in a unit database: its units with their categories, its
// categories and the aliases of table DWBM (none when the table is absent).

#include "NameIndex.h"
#include "UntDM.h"

#include <memory>

namespace metrivo::names {

// Reads the tables through the shared query. Engine failures propagate as EDBEngineError.
std::unique_ptr<NameIndex> LoadNameIndex(db::TDMMain &dm);

} // namespace metrivo::names
