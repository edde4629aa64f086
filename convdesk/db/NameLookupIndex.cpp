#include "NameLookupIndex.h"

#include <string>

namespace metrivo::db {

namespace {

bool Exists(Connection &connection, const char *type, const char *name) {
    Statement q(connection, "select count(*) from sqlite_master where type = ? and name = ?");
    q.BindText(1, type);
    q.BindText(2, name);
    return q.Step() && q.ColumnInt(0) > 0;
}

// Every text that begins with `text`, ASCII letters without case, sorts at or after it and
// before it followed by the last code point.
std::string PastPrefix(std::string_view text) {
    return std::string(text) + "\xF4\x8F\xBF\xBF";
}

} // namespace

void CreateNameLookupIndexes(Connection &connection) {
    connection.Execute("CREATE INDEX IF NOT EXISTS DW_DWMC_NOCASE ON DW (DWMC COLLATE NOCASE)");
    if (Exists(connection, "table", "DWBM"))
        connection.Execute("CREATE INDEX IF NOT EXISTS DWBM_BM_NOCASE ON DWBM (BM COLLATE NOCASE)");
}

void AddNameLookupIndexesIfMissing(Connection &connection) noexcept {
    try {
        const bool aliases = Exists(connection, "table", "DWBM");
        if (Exists(connection, "index", "DW_DWMC_NOCASE") &&
            (!aliases || Exists(connection, "index", "DWBM_BM_NOCASE")))
            return;
        if (!connection.ReadOnly())
            CreateNameLookupIndexes(connection);
    } catch (const std::exception &) {
    }
}

NameCandidates SelectNameCandidates(TDMMain &dm, std::string_view text) {
    NameCandidates found;
    if (text.empty())
        return found;
    const bool aliases = Exists(dm.Database(), "table", "DWBM");
    const std::string past = PastPrefix(text);
    std::string units = "select DWID from DW where DWMC = ? COLLATE NOCASE";
    if (aliases)
        units += " union select DWID from DWBM"
                 " where BM >= ? COLLATE NOCASE and BM < ? COLLATE NOCASE";
    const auto bind = [&](TQuery &q) {
        q.Bind(text);
        if (aliases) {
            q.Bind(text);
            q.Bind(past);
        }
    };
    TQuery &q = dm.SharedQuery;
    q.SetSql("select DW.DWMC, DW.SSLBID, LB.LBMC, DW.DWID from DW, LB"
             " where LB.LBID = DW.SSLBID and DW.DWID in (" +
             units + ") order by DW.DWID");
    bind(q);
    for (q.Open(); !q.Eof(); q.Next())
        found.Units.push_back(
            {q.FieldAsInteger(3), q.FieldAsString(0), q.FieldAsInteger(1), q.FieldAsString(2)});
    q.Close();
    if (!aliases || found.Units.empty())
        return found;
    q.SetSql("select DWID, BM from DWBM where DWID in (" + units + ") order by rowid");
    bind(q);
    for (q.Open(); !q.Eof(); q.Next())
        found.Aliases.push_back({q.FieldAsInteger(0), q.FieldAsString(1)});
    q.Close();
    return found;
}

} // namespace metrivo::db
