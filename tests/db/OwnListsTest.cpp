// The user's own lists in the unit database: favourites in the user's order, hidden units and
// the recent conversions; what a deleted unit leaves behind; and that an upgrade of the user's
// copy keeps all three.

#include "OwnLists.h"
#include "ShippedMerge.h"
#include "Statements.h"
#include "UntDM.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

using namespace metrivo;
using namespace metrivo::db;
namespace fs = std::filesystem;

namespace {

using Catalogue = std::vector<std::pair<std::string, std::vector<std::string>>>;

// kVersion2 keeps every unit of kVersion1, adds units to both categories and adds one new
// category.
const Catalogue kVersion1 = {{"长度", {"米", "千米", "厘米", "毫米"}}, {"质量", {"千克", "克"}}};
const Catalogue kVersion2 = {{"长度", {"米", "千米", "厘米", "毫米", "海里"}},
                             {"质量", {"千克", "克", "吨"}},
                             {"面积", {"平方米", "公顷"}}};

// A unit database of the given version; the first unit of each category is its base unit.
void BuildDatabase(const fs::path &dataDir, const std::string &version, const Catalogue &units) {
    fs::create_directories(dataDir);
    // Creates an empty database file protected by TablePassword before TDMMain opens it.
    CreateUnitDatabase(TDMMain::DatabaseFile(dataDir), TablePassword());
    TDMMain dm(dataDir);
    for (const auto &[category, names] : units) {
        const int lb = InsertCategory(dm, category);
        // The factor starts at 1 and grows tenfold per unit, so 米, 千米, 厘米 and 毫米 get 1, 10, 100
        // and 1000.
        double factor = 1;
        for (const std::string &name : names) {
            const bool base = name == names.front();
            const int id = InsertUnit(dm, name, lb, factor, base, std::nullopt);
            // Every unit is made to refer to itself.
            UpdateReferenceUnit(dm, id, id);
            factor *= 10;
        }
    }
    // The version stamp is what MergeShipped compares between the copy and a shipped file.
    WriteDataVersion(dm, version);
}

class OwnListsTest : public ::testing::Test {
protected:
    // The temporary directory, and every database under root, is removed when the fixture is
    // destroyed.
    QTemporaryDir tmp;
    fs::path root = tmp.path().toStdString();
    fs::path copyDir = root / "user";

    // Every test starts from a version 1 copy in root/user.
    void SetUp() override { BuildDatabase(copyDir, "2026-01-01", kVersion1); }

    // The mode defaults to OpenExisting; one test passes OpenReadOnly instead.
    Connection Open(Connection::Mode mode = Connection::Mode::OpenExisting) {
        return Connection(TDMMain::DatabaseFile(copyDir), TablePassword(), mode);
    }
    // LBID of a category and DWID of a unit, by name.
    static int CategoryId(Connection &db, const std::string &name) {
        Statement s(db, "select LBID from LB where LBMC = ?");
        s.BindText(1, name);
        // EXPECT rather than ASSERT: a missing name is recorded as a failure and the helper still
        // returns.
        EXPECT_TRUE(s.Step()) << name;
        return static_cast<int>(s.ColumnInt(0));
    }
    static int UnitId(Connection &db, const std::string &name) {
        Statement s(db, "select DWID from DW where DWMC = ?");
        s.BindText(1, name);
        EXPECT_TRUE(s.Step()) << name;
        return static_cast<int>(s.ColumnInt(0));
    }
    static std::vector<std::string> Names(Connection &db, const std::vector<int> &ids) {
        std::vector<std::string> names;
        for (const int id : ids) {
            Statement s(db, "select DWMC from DW where DWID = ?");
            s.BindInt(1, id);
            // An id with no row in DW comes back as <gone>, so a left-over row would show up in
            // the compared names.
            names.push_back(s.Step() ? s.ColumnText(0) : "<gone>");
        }
        return names;
    }
    std::vector<int> Ids(Connection &db, const std::vector<std::string> &names) {
        std::vector<int> ids;
        for (const auto &name : names)
            ids.push_back(UnitId(db, name));
        return ids;
    }
    static Conversion Entry(const std::string &input, const std::string &result = "1") {
        // Every entry has the same fixed time, category and pair of units; only the input and the
        // result vary.
        return {"2026-03-01 10:00:00", "长度", "米", "千米", input, result};
    }
};

} // namespace

TEST_F(OwnListsTest, FavouritesKeepTheUsersOrderPerCategory) {
    Connection db = Open();
    const int length = CategoryId(db, "长度"), mass = CategoryId(db, "质量");
    // Each call replaces the whole favourites list of one category, in the order given.
    WriteFavourites(db, length, Ids(db, {"毫米", "米"}));
    WriteFavourites(db, mass, Ids(db, {"克"}));
    EXPECT_EQ(Names(db, SelectFavourites(db, length)), (std::vector<std::string>{"毫米", "米"}));
    EXPECT_EQ(Names(db, SelectFavourites(db, mass)), (std::vector<std::string>{"克"}));

    // Rewriting 长度's favourites leaves 质量's list as it was.
    WriteFavourites(db, length, Ids(db, {"米", "厘米", "毫米"})); // reordered and one more
    EXPECT_EQ(Names(db, SelectFavourites(db, length)),
              (std::vector<std::string>{"米", "厘米", "毫米"}));
    EXPECT_EQ(Names(db, SelectFavourites(db, mass)), (std::vector<std::string>{"克"}));
}

TEST_F(OwnListsTest, FavouriteAndHiddenExcludeEachOther) {
    Connection db = Open();
    const int length = CategoryId(db, "长度");
    WriteFavourites(db, length, Ids(db, {"千米", "厘米"}));
    // Hiding a favourite removes it from favourites.
    HideUnit(db, UnitId(db, "千米"));
    EXPECT_EQ(Names(db, SelectFavourites(db, length)), (std::vector<std::string>{"厘米"}));
    EXPECT_EQ(Names(db, SelectHiddenUnits(db, length)), (std::vector<std::string>{"千米"}));

    // Making a hidden unit a favourite again unhides it.
    WriteFavourites(db, length, Ids(db, {"厘米", "千米"}));
    EXPECT_TRUE(SelectHiddenUnits(db, length).empty());
}

TEST_F(OwnListsTest, ShowingHiddenUnitsTouchesOneCategoryOnly) {
    Connection db = Open();
    const int length = CategoryId(db, "长度"), mass = CategoryId(db, "质量");
    for (const char *name : {"千米", "毫米", "克"})
        HideUnit(db, UnitId(db, name));
    // ShowHiddenUnits clears only the given category; 克 in 质量 stays hidden.
    ShowHiddenUnits(db, length);
    EXPECT_TRUE(SelectHiddenUnits(db, length).empty());
    EXPECT_EQ(Names(db, SelectHiddenUnits(db, mass)), (std::vector<std::string>{"克"}));
}

// A unit deleted or moved to another category in maintenance leaves its rows behind; they
// must never be read back, nor come back with a new unit.
TEST_F(OwnListsTest, RowsOfAUnitThatIsGoneAreNeverSeen) {
    struct Case {
        const char *name;
        const char *change; // what maintenance does to 厘米
    };
    const Case cases[] = {
        {"deleted", "delete from DW where DWMC in ('厘米', '千米')"},
        {"moved to another category",
         "update DW set SSLBID = (select LBID from LB where LBMC = '质量') "
         "where DWMC in ('厘米', '千米')"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir other;
        // Each case gets a fresh database in its own temporary directory, because the change is
        // destructive; copyDir is reassigned so that Open uses it, and that directory is removed
        // at the end of the iteration.
        copyDir = fs::path(other.path().toStdString());
        BuildDatabase(copyDir, "2026-01-01", kVersion1);
        Connection db = Open();
        const int length = CategoryId(db, "长度");
        WriteFavourites(db, length, Ids(db, {"厘米", "米"}));
        HideUnit(db, UnitId(db, "千米"));
        HideUnit(db, UnitId(db, "毫米"));
        const int favourite = UnitId(db, "厘米"), hidden = UnitId(db, "千米");
        // Raw SQL changes DW directly, so the favourite and hidden rows of 厘米 and 千米 are left
        // behind.
        db.Execute(c.change);
        {
            // A new unit never takes the id of a deleted one (AUTOINCREMENT).
            TDMMain dm(copyDir);
            const int added = InsertUnit(dm, "分米", length, 0.1, false, std::nullopt);
            EXPECT_NE(added, favourite);
            EXPECT_NE(added, hidden);
        }
        // The left-over rows are filtered out: only 米 is still a favourite and only 毫米 is still
        // hidden.
        EXPECT_EQ(Names(db, SelectFavourites(db, length)), (std::vector<std::string>{"米"}));
        EXPECT_EQ(Names(db, SelectHiddenUnits(db, length)), (std::vector<std::string>{"毫米"}));
    }
}

TEST_F(OwnListsTest, ADatabaseWithoutTheTablesReadsEmptyAndWritesNothing) {
    // A database from BuildDatabase has none of the own-list tables, and read-only mode means
    // nothing can create them.
    Connection db = Open(Connection::Mode::OpenReadOnly);
    const int length = CategoryId(db, "长度");
    EXPECT_TRUE(SelectFavourites(db, length).empty());
    EXPECT_TRUE(SelectHiddenUnits(db, length).empty());
    EXPECT_TRUE(SelectHistory(db).empty());
    // Reading the base unit still works without those tables.
    EXPECT_EQ(SelectBaseUnit(db, length), UnitId(db, "米"));
    // A read-only file refuses the write, whole.
    EXPECT_THROW(WriteFavourites(db, length, {UnitId(db, "米")}), EDBEngineError);
    EXPECT_THROW(RecordConversion(db, Entry("1")), EDBEngineError);
    // No change was counted on the connection, so neither write was partly applied.
    EXPECT_EQ(db.TotalChanges(), 0);
}

TEST_F(OwnListsTest, HistoryKeepsEachConversionOnceAndTheNewestFirst) {
    Connection db = Open();
    EXPECT_TRUE(RecordConversion(db, Entry("1")));
    // The same conversion is not recorded twice in a row, and RecordConversion returns false.
    EXPECT_FALSE(RecordConversion(db, Entry("1"))); // the same again: once
    EXPECT_TRUE(RecordConversion(db, Entry("2")));
    // Only the newest entry is checked, so a repeat of an older entry is recorded again.
    EXPECT_TRUE(RecordConversion(db, Entry("1"))); // the same as an older one: again
    Conversion later = Entry("1");
    later.Time = "2026-03-01 11:00:00";
    // A different time alone does not make a different conversion.
    EXPECT_FALSE(RecordConversion(db, later)); // another time alone is the same conversion
    const auto history = SelectHistory(db);
    // Five calls leave three entries, newest first: 1, 2, 1.
    ASSERT_EQ(history.size(), 3u);
    EXPECT_EQ(history[0].Input, "1");
    EXPECT_EQ(history[1].Input, "2");
    EXPECT_EQ(history[2].Input, "1");
    EXPECT_EQ(history[0].Source, "米");
    EXPECT_EQ(history[0].Target, "千米");
    EXPECT_EQ(history[0].Category, "长度");

    ClearHistory(db);
    EXPECT_TRUE(SelectHistory(db).empty());
}

TEST_F(OwnListsTest, HistoryKeepsTheNewestFifty) {
    Connection db = Open();
    // Recording kHistoryLength + 12 conversions, each input different from the one before, gives
    // inputs 0 to kHistoryLength + 11, none of them dropped as a repeat.
    for (int i = 0; i < kHistoryLength + 12; ++i)
        RecordConversion(db, Entry(std::to_string(i)));
    const auto history = SelectHistory(db);
    ASSERT_EQ(history.size(), static_cast<std::size_t>(kHistoryLength));
    // The oldest twelve, inputs 0 to 11, are dropped, so the list runs from the last input down to
    // 12.
    EXPECT_EQ(history.front().Input, std::to_string(kHistoryLength + 11));
    EXPECT_EQ(history.back().Input, "12");
}

// The lists live in the user's copy: bringing it up to a newer shipped database keeps them.
TEST_F(OwnListsTest, TheListsSurviveTheUpgradeOfTheUsersCopy) {
    // The shipped version 2 database is built next to the copy, with a later version stamp.
    BuildDatabase(root / "v2", "2026-06-01", kVersion2);
    int length = 0, mass = 0;
    {
        Connection db = Open();
        length = CategoryId(db, "长度");
        mass = CategoryId(db, "质量");
        WriteFavourites(db, length, Ids(db, {"毫米", "米"}));
        HideUnit(db, UnitId(db, "克"));
        RecordConversion(db, Entry("42", "0.042"));
    }
    {
        Connection copy = Open();
        // The shipped file is opened read-only.
        Connection shipped(TDMMain::DatabaseFile(root / "v2"), TablePassword(),
                           Connection::Mode::OpenReadOnly);
        const MergeResult result = MergeShipped(copy, shipped);
        ASSERT_TRUE(result.merged);
        // Version 2 has more units, so the merge must add some.
        ASSERT_GT(result.unitsAdded, 0);
    }
    Connection db = Open();
    // The category ids read before the merge are used again, so the test expects the merge to keep
    // the copy's LBIDs.
    EXPECT_EQ(Names(db, SelectFavourites(db, length)), (std::vector<std::string>{"毫米", "米"}));
    EXPECT_EQ(Names(db, SelectHiddenUnits(db, mass)), (std::vector<std::string>{"克"}));
    const auto history = SelectHistory(db);
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].Input, "42");
    EXPECT_EQ(history[0].Result, "0.042");
}
