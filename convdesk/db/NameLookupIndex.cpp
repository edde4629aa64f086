/*
 * Serves name look-ups by unit name or alias, ASCII letters without case: it creates the NOCASE
 * indexes, adds them to an older file at open, and runs the look-up. NameLookup prepares its
 * statements at the first call, and prepares them again when DWBM appears or disappears; each
 * later call only resets and binds them. The alias query reuses the unit query's subquery, so it
 * reads the aliases of exactly the units found.
 */
#include "NameLookupIndex.h"

#include "Schema.h"

#include <string>

namespace metrivo::db {

namespace {

// Every text that begins with `text`, ASCII letters without case, sorts at or after it and
// before it followed by the last code point.
std::string PastPrefix(std::string_view text) {
    return std::string(text) + "\xF4\x8F\xBF\xBF";
}

} // namespace

void CreateNameLookupIndexes(Connection &connection) {
    // Ties the constant to the name in the SQL below: changing one without the other stops the
    // build.
    static_assert(std::string_view(kUnitNameIndex) == "DW_DWMC_NOCASE");
    connection.Execute("CREATE INDEX IF NOT EXISTS DW_DWMC_NOCASE ON DW (DWMC COLLATE NOCASE)");
    // DWBM may not exist yet, so its index is made only where the table is.
    if (TableExists(connection, "DWBM"))
        connection.Execute("CREATE INDEX IF NOT EXISTS DWBM_BM_NOCASE ON DWBM (BM COLLATE NOCASE)");
}

void AddNameLookupIndexesIfMissing(Connection &connection) noexcept {
    try {
        const bool aliases = TableExists(connection, "DWBM");
        // Nothing to do when the unit index exists and the alias index is either there or not
        // needed.
        if (IndexExists(connection, kUnitNameIndex) &&
            (!aliases || IndexExists(connection, "DWBM_BM_NOCASE")))
            return;
        // A read-only connection keeps working without the indexes; any std::exception from the
        // checks or the creation is swallowed.
        if (!connection.ReadOnly())
            CreateNameLookupIndexes(connection);
    } catch (const std::exception &) {
    }
}

NameCandidates SelectNameCandidates(TDMMain &dm, std::string_view text) {
    // A fresh NameLookup per call, so its statements are prepared each time.
    return NameLookup(dm).Select(text);
}

NameCandidates NameLookup::Select(std::string_view text) {
    NameCandidates found;
    if (text.empty())
        return found;
    // A look-up in the schema in memory: a table created since is noticed.
    const bool aliases = TableExists(connection_, "DWBM");
    // Dropping the alias statement first means none is left over once DWBM no longer exists.
    if (!units_ || aliases != aliases_) {
        unitAliases_.reset();
        std::string units = "select DWID from DW where DWMC = ? COLLATE NOCASE";
        if (aliases)
            units += " union select DWID from DWBM"
                     " where BM >= ? COLLATE NOCASE and BM < ? COLLATE NOCASE";
        units_.emplace(connection_, "select DW.DWMC, DW.SSLBID, LB.LBMC, DW.DWID from DW, LB"
                                    " where LB.LBID = DW.SSLBID and DW.DWID in (" +
                                        units + ") order by DW.DWID");
        if (aliases)
            unitAliases_.emplace(connection_, "select DWID, BM from DWBM where DWID in (" + units +
                                                  ") order by rowid");
        aliases_ = aliases;
    }
    // The alias range is half-open, from the text up to past, so an alias that begins with the
    // text falls inside it.
    const std::string past = PastPrefix(text);
    const auto run = [&](Statement &s, auto onRow) {
        struct EndRead {
            Statement &s;
            // Resets even when a row callback throws, so the statement is never left mid-read.
            ~EndRead() { s.Reset(); }
        } end{s};
        s.Reset();
        if (aliases)
            s.Bind(text, text, past);
        else
            s.Bind(text);
        while (s.Step())
            onRow(s);
    };
    run(*units_, [&](const Statement &s) {
        found.Units.push_back({static_cast<int>(s.ColumnInt(3)), s.ColumnText(0),
                               static_cast<int>(s.ColumnInt(1)), s.ColumnText(2)});
    });
    // The alias query repeats the unit subquery, so with no units found it would return nothing.
    if (!aliases || found.Units.empty())
        return found;
    run(*unitAliases_, [&](const Statement &s) {
        found.Aliases.push_back({static_cast<int>(s.ColumnInt(0)), s.ColumnText(1)});
    });
    return found;
}

} // namespace metrivo::db
