/*
 * Keeps the user's favourites, hidden units and conversion history, each in a table made at its
 * first write. Every write opens a WriteTransaction, creates its table inside it, changes rows and
 * commits; an exception or an early return rolls back, table creation included. Reads check
 * HasTable first and return empty for a missing table. Favourites and hidden units exclude each
 * other: writing one removes the unit from the other table.
 */
#include "OwnLists.h"

namespace metrivo::db {

namespace {

bool HasTable(Connection &db, const char *table) {
    Statement s(db, "select count(*) from sqlite_master where type = 'table' and name = ?");
    s.BindText(1, table);
    return s.Step() && s.ColumnInt(0) > 0;
}

// One write as one unit of work; leaving before Commit rolls it back.
class WriteTransaction {
public:
    // BEGIN IMMEDIATE takes the write lock at once, so a busy database fails here before any row
    // is touched.
    explicit WriteTransaction(Connection &db) : db_(db) { db_.Execute("BEGIN IMMEDIATE"); }
    ~WriteTransaction() {
        if (committed_)
            return;
        // A destructor must not throw, so a failed ROLLBACK is swallowed.
        try {
            db_.Execute("ROLLBACK");
        } catch (...) {
            // SQLite has rolled back already when the failure ended the transaction.
        }
    }
    WriteTransaction(const WriteTransaction &) = delete;
    WriteTransaction &operator=(const WriteTransaction &) = delete;
    void Commit() {
        // committed_ is set only after COMMIT succeeds, so a failed COMMIT still rolls back in the
        // destructor.
        db_.Execute("COMMIT");
        committed_ = true;
    }

private:
    Connection &db_;
    bool committed_ = false;
};

std::vector<int> SelectIds(Statement &s) {
    std::vector<int> ids;
    while (s.Step())
        ids.push_back(static_cast<int>(s.ColumnInt(0)));
    return ids;
}

// For statements with one parameter and no rows: binds the id and steps once.
void RunWithId(Connection &db, const char *sql, int id) {
    Statement s(db, sql);
    s.BindInt(1, id);
    s.Step();
}

} // namespace

void CreateFavouriteTable(Connection &db) {
    db.Execute("CREATE TABLE IF NOT EXISTS SCDW (LBID INTEGER NOT NULL, DWID INTEGER NOT NULL, "
               "XH INTEGER NOT NULL, PRIMARY KEY (LBID, DWID))");
}

void CreateHiddenTable(Connection &db) {
    db.Execute("CREATE TABLE IF NOT EXISTS YCDW (DWID INTEGER PRIMARY KEY)");
}

void CreateHistoryTable(Connection &db) {
    db.Execute("CREATE TABLE IF NOT EXISTS LSJL (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
               "SJ TEXT NOT NULL, LBMC TEXT NOT NULL, DW1 TEXT NOT NULL, DW2 TEXT NOT NULL, "
               "SRZ TEXT NOT NULL, JG TEXT NOT NULL)");
}

std::vector<int> SelectFavourites(Connection &db, int categoryId) {
    if (!HasTable(db, "SCDW"))
        return {};
    // Joining DW on both id and category hides rows of units that were deleted or moved to another
    // category.
    Statement s(db, "select SCDW.DWID from SCDW join DW on DW.DWID = SCDW.DWID and "
                    "DW.SSLBID = SCDW.LBID where SCDW.LBID = ? order by SCDW.XH");
    s.BindInt(1, categoryId);
    return SelectIds(s);
}

void WriteFavourites(Connection &db, int categoryId, const std::vector<int> &unitIds) {
    WriteTransaction transaction(db);
    CreateFavouriteTable(db);
    // Replaces the category's favourites wholesale: {7, 3} becomes rows (c,7,0) and (c,3,1). A
    // unit listed twice breaks the (LBID, DWID) key; the insert throws and everything rolls back.
    RunWithId(db, "delete from SCDW where LBID = ?", categoryId);
    int order = 0;
    for (const int unitId : unitIds) {
        Statement s(db, "insert into SCDW (LBID, DWID, XH) values (?, ?, ?)");
        s.BindInt(1, categoryId);
        s.BindInt(2, unitId);
        s.BindInt(3, order++);
        s.Step();
        // A favourite must not stay hidden; this is checked per unit because YCDW may not exist.
        if (HasTable(db, "YCDW"))
            RunWithId(db, "delete from YCDW where DWID = ?", unitId);
    }
    transaction.Commit();
}

std::vector<int> SelectHiddenUnits(Connection &db, int categoryId) {
    if (!HasTable(db, "YCDW"))
        return {};
    // YCDW has no category, so the category comes from DW.
    Statement s(db, "select YCDW.DWID from YCDW join DW on DW.DWID = YCDW.DWID "
                    "where DW.SSLBID = ? order by YCDW.DWID");
    s.BindInt(1, categoryId);
    return SelectIds(s);
}

void HideUnit(Connection &db, int unitId) {
    WriteTransaction transaction(db);
    CreateHiddenTable(db);
    // insert or ignore makes hiding an already hidden unit harmless.
    RunWithId(db, "insert or ignore into YCDW (DWID) values (?)", unitId);
    if (HasTable(db, "SCDW"))
        RunWithId(db, "delete from SCDW where DWID = ?", unitId);
    transaction.Commit();
}

void ShowHiddenUnits(Connection &db, int categoryId) {
    if (!HasTable(db, "YCDW"))
        return;
    WriteTransaction transaction(db);
    RunWithId(db, "delete from YCDW where DWID in (select DWID from DW where SSLBID = ?)",
              categoryId);
    // Also drops orphaned rows of any category.
    db.Execute("delete from YCDW where DWID not in (select DWID from DW)");
    transaction.Commit();
}

std::optional<int> SelectBaseUnit(Connection &db, int categoryId) {
    // With several base units, the lowest id wins.
    Statement s(db, "select DWID from DW where Jbdw = 1 and SSLBID = ? order by DWID");
    s.BindInt(1, categoryId);
    if (!s.Step())
        return std::nullopt;
    return static_cast<int>(s.ColumnInt(0));
}

namespace {

Conversion ReadConversion(const Statement &s) {
    // Column order matches the Conversion fields: time, category, source, target, input, result.
    return {s.ColumnText(0), s.ColumnText(1), s.ColumnText(2),
            s.ColumnText(3), s.ColumnText(4), s.ColumnText(5)};
}

std::optional<Conversion> SelectNewest(Connection &db) {
    Statement s(db, "select SJ, LBMC, DW1, DW2, SRZ, JG from LSJL order by ID desc limit 1");
    if (!s.Step())
        return std::nullopt;
    return ReadConversion(s);
}

} // namespace

bool RecordConversion(Connection &db, const Conversion &conversion) {
    WriteTransaction transaction(db);
    CreateHistoryTable(db);
    if (const auto newest = SelectNewest(db); newest && newest->SameAs(conversion))
        return false; // rolled back: nothing was written
    Statement insert(db, "insert into LSJL (SJ, LBMC, DW1, DW2, SRZ, JG) "
                         "values (?, ?, ?, ?, ?, ?)");
    int column = 1;
    // Bind order follows the insert's column list.
    for (const std::string *text : {&conversion.Time, &conversion.Category, &conversion.Source,
                                    &conversion.Target, &conversion.Input, &conversion.Result})
        insert.BindText(column++, *text);
    insert.Step();
    // The ids grow with every entry: everything below the newest kHistoryLength goes.
    RunWithId(db,
              "delete from LSJL where ID <= (select ID from LSJL order by ID desc "
              "limit 1 offset ?)",
              kHistoryLength);
    transaction.Commit();
    return true;
}

std::vector<Conversion> SelectHistory(Connection &db) {
    std::vector<Conversion> history;
    if (!HasTable(db, "LSJL"))
        return history;
    Statement s(db, "select SJ, LBMC, DW1, DW2, SRZ, JG from LSJL order by ID desc");
    while (s.Step())
        history.push_back(ReadConversion(s));
    return history;
}

void ClearHistory(Connection &db) {
    // A single statement, so no transaction is opened.
    if (HasTable(db, "LSJL"))
        db.Execute("delete from LSJL");
}

} // namespace metrivo::db
