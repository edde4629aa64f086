/*
 * Keeps mixed lists of units in DWHH, one row per member: the rows of a list share its HHID and
 * category LBID, and XH gives each member's position from 0. HHJL holds a category name and a
 * semicolon-joined unit-name list for each shipped list already offered to a copy, so
 * MergeShippedMixedLists offers each shipped list once, even after the copy's list is deleted. The
 * two list readers return nothing when DWHH is absent. AddMixedList opens its own transaction; the
 * other writers run in whatever transaction the caller holds.
 */
#include "MixedLists.h"

#include <sqlcipher/sqlite3.h>

#include <map>
#include <optional>
#include <set>
#include <utility>

namespace metrivo::db {

namespace {

using Offered = std::pair<std::string, std::string>; // LBMC, HHMC

std::string JoinNames(const std::vector<std::string> &names) {
    std::string text;
    for (const std::string &name : names)
        text += (text.empty() ? "" : ";") + name;
    return text;
}

std::set<Offered> SelectOfferedLists(Connection &c) {
    std::set<Offered> offered;
    Statement s(c, "select LBMC, HHMC from HHJL");
    while (s.Step())
        offered.emplace(s.ColumnText(0), s.ColumnText(1));
    return offered;
}

void InsertOfferedList(Connection &c, const Offered &list) {
    // The primary key on (LBMC, HHMC) turns a second record of the same list into a no-op instead
    // of an error.
    Statement s(c, "insert or ignore into HHJL (LBMC, HHMC) values (?, ?)");
    s.BindText(1, list.first);
    s.BindText(2, list.second);
    s.Step();
}

// The copy's first category of the name, as the main window's look-up finds it.
std::optional<int> SelectCategoryId(Connection &c, const std::string &name) {
    Statement s(c, "select LBID from LB where LBMC = ? order by LBID limit 1");
    s.BindText(1, name);
    if (!s.Step())
        return std::nullopt;
    return static_cast<int>(s.ColumnInt(0));
}

struct CopyUnit {
    int Id = 0;
    std::optional<double> Factor;
};

// The first unit of each name in a category, by id.
std::map<std::string, CopyUnit> SelectUnitsByName(Connection &c, int categoryId) {
    std::map<std::string, CopyUnit> units;
    Statement s(c, "select DWID, DWMC, JBBZ from DW where SSLBID = ? order by DWID");
    s.BindInt(1, categoryId);
    // Rows come in DWID order and emplace keeps the first entry of a name, so for duplicate names
    // the lowest id is kept; a NULL JBBZ gives an empty Factor.
    while (s.Step())
        units.emplace(s.ColumnText(1),
                      CopyUnit{static_cast<int>(s.ColumnInt(0)),
                               s.IsNull(2) ? std::nullopt : std::optional(s.ColumnDouble(2))});
    return units;
}

// The copy's unit ids for the names, when all are there with factors in decreasing size.
std::optional<std::vector<int>> ResolveList(const std::map<std::string, CopyUnit> &units,
                                            const std::vector<std::string> &names) {
    std::vector<int> ids;
    std::optional<double> previous;
    for (const std::string &name : names) {
        const auto found = units.find(name);
        // A missing name, a unit without a factor, or a factor not strictly smaller than the one
        // before rejects the whole list: factors 0.3048 then 0.0254 pass, two equal factors fail.
        if (found == units.end() || !found->second.Factor ||
            (previous && !(*previous > *found->second.Factor)))
            return std::nullopt;
        previous = found->second.Factor;
        ids.push_back(found->second.Id);
    }
    return ids;
}

} // namespace

void CreateMixedListTables(Connection &connection) {
    // IF NOT EXISTS lets this run before every add and merge without touching existing tables; the
    // key (HHID, XH) allows one unit per position of a list.
    connection.Execute("CREATE TABLE IF NOT EXISTS DWHH (HHID INTEGER NOT NULL, "
                       "LBID INTEGER NOT NULL, XH INTEGER NOT NULL, DWID INTEGER NOT NULL, "
                       "PRIMARY KEY (HHID, XH))");
    connection.Execute("CREATE INDEX IF NOT EXISTS DWHH_LBID ON DWHH (LBID)");
    connection.Execute("CREATE INDEX IF NOT EXISTS DWHH_DWID ON DWHH (DWID)");
    connection.Execute("CREATE TABLE IF NOT EXISTS HHJL (LBMC TEXT NOT NULL, HHMC TEXT NOT NULL, "
                       "PRIMARY KEY (LBMC, HHMC))");
}

bool HasMixedListTable(Connection &connection) {
    // The call reports SQLITE_OK when DWHH has a DWID column and SQLITE_ERROR when the table or
    // column is missing; any other code goes to connection.Fail.
    const int rc = sqlite3_table_column_metadata(connection.Handle(), "main", "DWHH", "DWID",
                                                 nullptr, nullptr, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        return true;
    if (rc == SQLITE_ERROR) // no such table
        return false;
    connection.Fail(rc);
}

int InsertMixedList(Connection &connection, int categoryId, const std::vector<int> &unitIds) {
    int listId = 1;
    {
        // The new id is one past the largest HHID, 1 on an empty table through coalesce; reading
        // the maximum and inserting under one write transaction keeps two additions from taking
        // the same id.
        Statement s(connection, "select coalesce(max(HHID), 0) + 1 from DWHH");
        if (s.Step())
            listId = static_cast<int>(s.ColumnInt(0));
    }
    for (std::size_t i = 0; i < unitIds.size(); ++i) {
        Statement row(connection, "insert into DWHH (HHID, LBID, XH, DWID) values (?, ?, ?, ?)");
        row.BindInt(1, listId);
        row.BindInt(2, categoryId);
        row.BindInt(3, static_cast<long long>(i));
        row.BindInt(4, unitIds[i]);
        row.Step();
    }
    return listId;
}

int AddMixedList(Connection &connection, int categoryId, const std::vector<int> &unitIds) {
    // BEGIN IMMEDIATE takes the write lock before the maximum HHID is read; as a plain BEGIN it
    // cannot be issued while the connection already has a transaction open.
    connection.Execute("BEGIN IMMEDIATE");
    try {
        CreateMixedListTables(connection);
        const int id = InsertMixedList(connection, categoryId, unitIds);
        connection.Execute("COMMIT");
        return id;
    } catch (...) {
        try {
            connection.Execute("ROLLBACK");
        } catch (const EDBEngineError &) {
            // The engine has rolled back already when the failure ended the transaction.
        }
        // The original exception is rethrown after the rollback attempt, so a failed rollback
        // never hides it.
        throw;
    }
}

std::vector<StoredMixedList> SelectMixedLists(Connection &connection, int categoryId) {
    std::vector<StoredMixedList> lists;
    if (!HasMixedListTable(connection))
        return lists;
    Statement s(connection, "select HHID, DWID from DWHH where LBID = ? order by HHID, XH");
    s.BindInt(1, categoryId);
    while (s.Step()) {
        const int id = static_cast<int>(s.ColumnInt(0));
        // Rows arrive ordered by HHID then XH, so a new list starts whenever the id changes and
        // its members keep their positions.
        if (lists.empty() || lists.back().Id != id)
            lists.push_back({id, categoryId, {}});
        lists.back().UnitIds.push_back(static_cast<int>(s.ColumnInt(1)));
    }
    return lists;
}

std::vector<NamedMixedList> SelectNamedMixedLists(Connection &connection) {
    std::vector<NamedMixedList> lists;
    if (!HasMixedListTable(connection))
        return lists;
    // A list with a unit gone (or in another category) has fewer joined rows than rows.
    Statement s(connection, "select DWHH.HHID, LB.LBMC, DW.DWMC, "
                            "(select count(*) from DWHH h where h.HHID = DWHH.HHID) "
                            "from DWHH join LB on LB.LBID = DWHH.LBID "
                            "join DW on DW.DWID = DWHH.DWID and DW.SSLBID = DWHH.LBID "
                            "order by LB.LBID, DWHH.HHID, DWHH.XH");
    long long current = -1;
    std::size_t expected = 0;
    // A list with 3 rows in DWHH but one unit deleted yields 2 joined rows against expected 3 and
    // is dropped; this runs when the next list starts and once after the loop for the last list.
    const auto dropIncomplete = [&] {
        if (!lists.empty() && lists.back().Units.size() != expected)
            lists.pop_back();
    };
    while (s.Step()) {
        if (s.ColumnInt(0) != current) {
            dropIncomplete();
            current = s.ColumnInt(0);
            expected = static_cast<std::size_t>(s.ColumnInt(3));
            lists.push_back({s.ColumnText(1), {}});
        }
        lists.back().Units.push_back(s.ColumnText(2));
    }
    dropIncomplete();
    return lists;
}

void RecordOfferedMixedList(Connection &connection, const std::string &category,
                            const std::vector<std::string> &units) {
    InsertOfferedList(connection, {category, JoinNames(units)});
}

void DeleteMixedList(Connection &connection, int listId) {
    Statement s(connection, "delete from DWHH where HHID = ?");
    s.BindInt(1, listId);
    s.Step();
}

void DeleteMixedListsOfUnit(Connection &connection, int unitId) {
    if (!HasMixedListTable(connection))
        return;
    // Deletes every row of each list that holds the unit, not only the unit's own row, so no list
    // is left short of a member.
    Statement s(connection,
                "delete from DWHH where HHID in (select HHID from DWHH where DWID = ?)");
    s.BindInt(1, unitId);
    s.Step();
}

void DeleteMixedListsOfCategory(Connection &connection, int categoryId) {
    if (!HasMixedListTable(connection))
        return;
    Statement s(connection, "delete from DWHH where LBID = ?");
    s.BindInt(1, categoryId);
    s.Step();
}

int MergeShippedMixedLists(Connection &copy, Connection &shipped) {
    CreateMixedListTables(copy);
    std::set<Offered> offered = SelectOfferedLists(copy);
    int added = 0;
    for (const NamedMixedList &list : SelectNamedMixedLists(shipped)) {
        const Offered key{list.Category, JoinNames(list.Units)};
        // insert both tests and records the key, so a list repeated within the shipped database is
        // handled once.
        if (!offered.insert(key).second)
            continue;
        // The list is recorded as offered before it is placed, so one whose category or units the
        // copy lacks now is not offered again by a later merge.
        InsertOfferedList(copy, key);
        const std::optional<int> categoryId = SelectCategoryId(copy, list.Category);
        if (!categoryId)
            continue;
        const auto ids = ResolveList(SelectUnitsByName(copy, *categoryId), list.Units);
        if (!ids)
            continue;
        bool present = false;
        // An existing list with the same unit ids in the same order counts as already present.
        for (const StoredMixedList &own : SelectMixedLists(copy, *categoryId))
            present = present || own.UnitIds == *ids;
        if (present)
            continue;
        InsertMixedList(copy, *categoryId, *ids);
        ++added;
    }
    return added;
}

} // namespace metrivo::db
