#include "AliasStatements.h"

namespace metrivo::db {

void CreateAliasTable(TDMMain &dm) {
    TQuery &q = dm.SharedQuery;
    q.SetSql("CREATE TABLE IF NOT EXISTS DWBM (DWID INTEGER NOT NULL, BM TEXT NOT NULL)");
    q.ExecSQL();
    // By name for the search, by unit for deleting a unit's aliases with it.
    q.SetSql("CREATE INDEX IF NOT EXISTS DWBM_BM ON DWBM (BM)");
    q.ExecSQL();
    q.SetSql("CREATE INDEX IF NOT EXISTS DWBM_DWID ON DWBM (DWID)");
    q.ExecSQL();
}

void InsertAlias(TDMMain &dm, int unitId, const std::string &alias) {
    TQuery &q = dm.SharedQuery;
    q.SetSql("insert into DWBM (DWID, BM) values (" + std::to_string(unitId) + ", ?)");
    q.Bind(alias);
    q.ExecSQL();
}

} // namespace metrivo::db
