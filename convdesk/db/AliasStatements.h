#pragma once
// The alias table DWBM: other names of a unit (公里 for 千米, km, ...), one row per alias,
// searched by the name index and the command line. A database from before the table has
// no aliases; readers treat a missing table as none.

#include "UntDM.h"

#include <string>

namespace metrivo::db {

// Creates DWBM and its indexes unless present. Engine failures propagate as EDBEngineError.
void CreateAliasTable(TDMMain &dm);

// Adds one alias (bound) of the unit unitId.
void InsertAlias(TDMMain &dm, int unitId, const std::string &alias);

} // namespace metrivo::db
