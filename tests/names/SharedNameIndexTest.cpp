// The name index the search windows and the quick-find box share: read once, kept while the
// database is unchanged (a category switch writes only the unit pair), read again after any
// change to the names, whether made through the data module or through another connection.

#include "AliasStatements.h"
#include "DatabaseBackup.h"
#include "LoadNameIndex.h"
#include "Maintenance.h"
#include "Statements.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace metrivo;

namespace {

bool HasUnit(const names::NameIndex &index, const std::string &name) {
    return std::any_of(index.Units().begin(), index.Units().end(),
                       [&](const names::UnitEntry &unit) { return unit.Name == name; });
}

bool HasCategory(const names::NameIndex &index, const std::string &name) {
    return std::any_of(index.Categories().begin(), index.Categories().end(),
                       [&](const names::CategoryEntry &category) { return category.Name == name; });
}

bool HasAlias(const names::NameIndex &index, const std::string &alias) {
    for (std::size_t i = 0; i < index.Units().size(); ++i) {
        const auto &aliases = index.AliasesOf(i);
        if (std::find(aliases.begin(), aliases.end(), alias) != aliases.end())
            return true;
    }
    return false;
}

class SharedNameIndexTest : public ::testing::Test {
protected:
    test::TempDataDir dir;
    std::unique_ptr<db::TDMMain> dm = std::make_unique<db::TDMMain>(dir.DataDir());
    int categoryId = db::ReadCategoryTable(*dm).at(0).Id;

    void SetUp() override { names::ForgetSharedNameIndex(); }
    void TearDown() override { names::ForgetSharedNameIndex(); }
};

TEST_F(SharedNameIndexTest, AskedAgainUnchangedIsTheSameIndex) {
    const auto first = names::SharedNameIndex(*dm);
    EXPECT_EQ(names::SharedNameIndex(*dm), first);
}

TEST_F(SharedNameIndexTest, SavingTheUnitPairKeepsTheIndex) {
    const auto first = names::SharedNameIndex(*dm);
    const auto units = db::SelectUnits(*dm, categoryId);
    db::UpdateUnitPair(*dm, categoryId, units.at(1).Name, units.at(0).Name);
    EXPECT_EQ(names::SharedNameIndex(*dm), first);
}

std::string deletedUnit; // the shipped unit the DeletedUnit row deletes

struct Change {
    const char *name;
    std::function<void(db::TDMMain &, int)> make;
    std::function<bool(const names::NameIndex &)> seen;
};

const Change kChanges[] = {
    {"NewUnit",
     [](db::TDMMain &dm, int category) {
         db::InsertUnit(dm, "试验新单位", category, 2.0, false, {});
     },
     [](const names::NameIndex &index) { return HasUnit(index, "试验新单位"); }},
    {"NewAlias",
     [](db::TDMMain &dm, int category) {
         db::InsertAlias(dm, db::SelectUnits(dm, category).at(0).Id, "试验别名");
     },
     [](const names::NameIndex &index) { return HasAlias(index, "试验别名"); }},
    {"RenamedCategory",
     [](db::TDMMain &dm, int category) {
         const int base = db::SelectBaseUnitId(dm, category).value();
         db::RenameCategory(dm, category, base, "试验类别", "试验基本单位");
     },
     [](const names::NameIndex &index) {
         return HasCategory(index, "试验类别") && HasUnit(index, "试验基本单位");
     }},
    {"AliasesEmptied", [](db::TDMMain &dm, int) { dm.Database().Execute("DELETE FROM DWBM"); },
     [](const names::NameIndex &index) { return !HasAlias(index, "km"); }},
    {"DeletedUnit",
     [](db::TDMMain &dm, int category) {
         const auto last = db::SelectUnits(dm, category).back();
         deletedUnit = last.Name;
         db::DeleteUnit(dm, category, last.Id);
     },
     [](const names::NameIndex &index) { return !HasUnit(index, deletedUnit); }},
};

class SharedNameIndexChangeTest : public SharedNameIndexTest,
                                  public ::testing::WithParamInterface<Change> {};

TEST_P(SharedNameIndexChangeTest, AChangeThroughTheDataModuleIsSeen) {
    const auto before = names::SharedNameIndex(*dm);
    GetParam().make(*dm, categoryId);
    const auto after = names::SharedNameIndex(*dm);
    EXPECT_NE(after, before);
    EXPECT_TRUE(GetParam().seen(*after));
}

TEST_P(SharedNameIndexChangeTest, AChangeThroughAnotherConnectionIsSeen) {
    names::SharedNameIndex(*dm);
    {
        db::TDMMain other(dir.DataDir());
        GetParam().make(other, categoryId);
    }
    EXPECT_TRUE(GetParam().seen(*names::SharedNameIndex(*dm)));
}

INSTANTIATE_TEST_SUITE_P(Rows, SharedNameIndexChangeTest, ::testing::ValuesIn(kChanges),
                         [](const auto &info) { return std::string(info.param.name); });

// A restore copies the backup's pages into the open connection: no row passes the update
// hook and no other connection commits. The unit gone is neither the last unit nor in a
// category of its own, so only the restore itself can tell.
TEST_F(SharedNameIndexTest, ARestoreIntoTheOpenConnectionIsSeen) {
    test::TempDataDir older;
    std::string gone;
    std::filesystem::path backup;
    {
        db::TDMMain other(older.DataDir());
        const auto units = db::SelectUnits(other, categoryId);
        const int base = db::SelectBaseUnitId(other, categoryId).value();
        const auto middle = std::find_if(units.begin() + 1, units.end() - 1,
                                         [&](const auto &unit) { return unit.Id != base; });
        ASSERT_NE(middle, units.end() - 1);
        gone = middle->Name;
        db::DeleteUnit(other, categoryId, middle->Id);
        backup = transfer::DatabaseFileOf(other.Database());
    }
    ASSERT_TRUE(HasUnit(*names::SharedNameIndex(*dm), gone));
    transfer::RestoreDatabase(dm->Database(), transfer::DatabaseFileOf(dm->Database()), backup,
                              "2026-01-02");
    EXPECT_FALSE(HasUnit(*names::SharedNameIndex(*dm), gone));
}

TEST_F(SharedNameIndexTest, AnotherDatabaseGetsItsOwnIndex) {
    db::InsertUnit(*dm, "只在第一份", categoryId, 2.0, false, {});
    ASSERT_TRUE(HasUnit(*names::SharedNameIndex(*dm), "只在第一份"));
    dm.reset();
    test::TempDataDir second;
    db::TDMMain other(second.DataDir());
    EXPECT_FALSE(HasUnit(*names::SharedNameIndex(other), "只在第一份"));
}

} // namespace
