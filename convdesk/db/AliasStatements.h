#pragma once
// The alias table DWBM: other names of a unit (公里 for 千米, km, ...), one row per alias,
// searched by the name index and the command line. A database from before the table has
// no aliases; readers treat a missing table as none. The table itself: CreateAliasTable
// (Schema.h). Statements as Statements.h says: bound values, no transaction of their own.

#include "Schema.h"
#include "UntDM.h"

#include <string>

namespace metrivo::db {

// Adds one alias of the unit unitId. The table must exist.
void InsertAlias(Connection &connection, int unitId, const std::string &alias);

// Deletes every alias of the unit; a database without the table has none to delete.
void DeleteAliases(Connection &connection, int unitId);

} // namespace metrivo::db
