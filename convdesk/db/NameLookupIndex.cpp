#include "NameLookupIndex.h"

#include "NumberText.h"
#include "Schema.h"

#include <sqlcipher/sqlite3.h>

#include <string>

namespace metrivo::db {

namespace {

bool IndexExists(Connection &connection, const char *name) {
    Statement q(connection, "select count(*) from sqlite_master where type = 'index' and name = ?");
    q.Bind(name);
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
    if (TableExists(connection, "DWBM"))
        connection.Execute("CREATE INDEX IF NOT EXISTS DWBM_BM_NOCASE ON DWBM (BM COLLATE NOCASE)");
}

void AddNameLookupIndexesIfMissing(Connection &connection) noexcept {
    try {
        const bool aliases = TableExists(connection, "DWBM");
        if (IndexExists(connection, "DW_DWMC_NOCASE") &&
            (!aliases || IndexExists(connection, "DWBM_BM_NOCASE")))
            return;
        if (!connection.ReadOnly())
            CreateNameLookupIndexes(connection);
    } catch (const std::exception &) {
    }
}

NameCandidates SelectNameCandidates(TDMMain &dm, std::string_view text) {
    return NameLookup(dm).Select(text);
}

namespace {

// A column's text as Statement::ColumnText gives it.
std::string ColumnText(sqlite3_stmt *stmt, int column) {
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_FLOAT:
        return GeneralNumberText(sqlite3_column_double(stmt, column));
    default: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
        return text
                   ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)))
                   : std::string();
    }
    }
}

} // namespace

NameLookup::~NameLookup() {
    Finalize();
}

void NameLookup::Finalize() {
    sqlite3_finalize(units_);
    sqlite3_finalize(unitAliases_);
    units_ = unitAliases_ = nullptr;
    prepared_ = false;
}

void NameLookup::Prepare(bool aliases) {
    Finalize();
    std::string units = "select DWID from DW where DWMC = ? COLLATE NOCASE";
    if (aliases)
        units += " union select DWID from DWBM"
                 " where BM >= ? COLLATE NOCASE and BM < ? COLLATE NOCASE";
    const auto prepare = [this](const std::string &sql, sqlite3_stmt **stmt) {
        const int rc = sqlite3_prepare_v2(connection_.Handle(), sql.c_str(),
                                          static_cast<int>(sql.size()) + 1, stmt, nullptr);
        if (rc != SQLITE_OK)
            connection_.Fail(rc);
    };
    prepare("select DW.DWMC, DW.SSLBID, LB.LBMC, DW.DWID from DW, LB"
            " where LB.LBID = DW.SSLBID and DW.DWID in (" +
                units + ") order by DW.DWID",
            &units_);
    if (aliases)
        prepare("select DWID, BM from DWBM where DWID in (" + units + ") order by rowid",
                &unitAliases_);
    aliases_ = aliases;
    prepared_ = true;
}

NameCandidates NameLookup::Select(std::string_view text) {
    NameCandidates found;
    if (text.empty())
        return found;
    // A look-up in the schema in memory: a table created since is noticed.
    const bool aliases = TableExists(connection_, "DWBM");
    if (!prepared_ || aliases != aliases_)
        Prepare(aliases);
    const std::string past = PastPrefix(text);
    const auto run = [&](sqlite3_stmt *stmt, auto onRow) {
        sqlite3_reset(stmt);
        const auto bind = [&](int index, std::string_view value) {
            const int rc = sqlite3_bind_text(stmt, index, value.data(),
                                             static_cast<int>(value.size()), SQLITE_TRANSIENT);
            if (rc != SQLITE_OK)
                connection_.Fail(rc);
        };
        bind(1, text);
        if (aliases) {
            bind(2, text);
            bind(3, past);
        }
        for (int rc; (rc = sqlite3_step(stmt)) != SQLITE_DONE;) {
            if (rc != SQLITE_ROW) {
                sqlite3_reset(stmt);
                connection_.Fail(rc);
            }
            onRow();
        }
        sqlite3_reset(stmt); // ends the read, as a finished statement would
    };
    run(units_, [&] {
        found.Units.push_back({sqlite3_column_int(units_, 3), ColumnText(units_, 0),
                               sqlite3_column_int(units_, 1), ColumnText(units_, 2)});
    });
    if (!aliases || found.Units.empty())
        return found;
    run(unitAliases_, [&] {
        found.Aliases.push_back({sqlite3_column_int(unitAliases_, 0), ColumnText(unitAliases_, 1)});
    });
    return found;
}

} // namespace metrivo::db
