/*
 * Inserts alias rows into DWBM with bound values, and deletes a unit's aliases only when the table
 * exists.
 */
#include "AliasStatements.h"

namespace metrivo::db {

void InsertAlias(Connection &connection, int unitId, const std::string &alias) {
    Statement(connection, "insert into DWBM (DWID, BM) values (?, ?)").Bind(unitId, alias).Run();
}

void DeleteAliases(Connection &connection, int unitId) {
    if (TableExists(connection, kAliasTable))
        Statement(connection, "delete from DWBM where DWID = ?").Bind(unitId).Run();
}

} // namespace metrivo::db
