// A typed name looked up through the database's name indexes answers exactly as the whole
// name index does: the same units, in every category or narrowed to one, for names, aliases,
// letter case, qualified aliases, Traditional spellings, pinyin and names that are nothing.

#include "UnitDirectory.h"
#include "LoadNameIndex.h"
#include "NameLookupIndex.h"
#include "Statements.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace metrivo;

namespace {

struct Name {
    const char *row;
    const char *typed;
};

const Name kNames[] = {
    {"Name", "千米"},
    {"NameWithBlanks", "  千米 "},
    {"Alias", "km"},
    {"AliasFolded", "KM"},
    {"MegaAsTyped", "MPa"},
    {"MilliAsTyped", "mPa"},
    {"MilliSecond", "ms"},
    {"NameInTwoCategories", "厘米"},
    {"AliasBesideName", "度"},
    {"QualifiedWord", "加仑"},
    {"QualifiedWordLatin", "gal"},
    {"FullWidth", "ｋｍ"},
    {"Traditional", "千瓦時"},
    {"PinyinInitials", "qm"},
    {"FullPinyin", "qianmi"},
    {"Nothing", "没有这个单位"},
    {"Wildcards", "%"},
    {"Blank", " "},
};

std::vector<int> Ids(const std::vector<const cli::UnitDirectory::Unit *> &units) {
    std::vector<int> ids;
    for (const auto *unit : units)
        ids.push_back(unit->Id);
    return ids;
}

std::vector<int> Ids(const names::NameIndex &index, const std::vector<names::Hit> &hits,
                     std::optional<int> category = std::nullopt) {
    std::vector<int> ids;
    for (const names::Hit &hit : hits)
        if (!category || index.Units()[hit.Index].CategoryId == *category)
            ids.push_back(index.Units()[hit.Index].Id);
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

class UnitDirectoryTest : public ::testing::TestWithParam<Name> {
protected:
    test::TempDataDir dir;
    db::TDMMain dm{dir.DataDir(), db::TDMMain::Access::ReadOnly};
};

TEST_P(UnitDirectoryTest, FindsWhatTheWholeIndexFinds) {
    const auto whole = names::LoadNameIndex(dm);
    const cli::UnitDirectory directory(dm);
    EXPECT_EQ(Ids(directory.Find(GetParam().typed)),
              Ids(*whole, whole->ResolveUnit(GetParam().typed)));
}

// Narrowed to the category of the first unit the name finds anywhere (length where none).
TEST_P(UnitDirectoryTest, NarrowedFindsWhatTheCategorysOwnIndexFinds) {
    const auto whole = names::LoadNameIndex(dm);
    const auto anywhere = whole->ResolveUnit(GetParam().typed);
    const int category = anywhere.empty() ? db::ReadCategoryTable(dm).at(0).Id
                                          : whole->Units()[anywhere.front().Index].CategoryId;
    std::vector<names::UnitEntry> units;
    std::vector<names::AliasEntry> aliases;
    for (std::size_t i = 0; i < whole->Units().size(); ++i)
        if (whole->Units()[i].CategoryId == category) {
            units.push_back(whole->Units()[i]);
            for (const std::string &alias : whole->AliasesOf(i))
                aliases.push_back({units.back().Id, alias});
        }
    const names::NameIndex own(std::move(units), {}, aliases);
    cli::UnitDirectory directory(dm);
    directory.RestrictTo(category);
    EXPECT_EQ(Ids(directory.Find(GetParam().typed)), Ids(own, own.ResolveUnit(GetParam().typed)));
    EXPECT_EQ(Ids(directory.FindAnywhere(GetParam().typed)), Ids(*whole, anywhere));
}

// Each unit is one object, by whichever way it was found.
TEST_P(UnitDirectoryTest, AUnitIsOneObjectHoweverFound) {
    const cli::UnitDirectory directory(dm);
    const auto first = directory.Find(GetParam().typed);
    directory.Search("米"); // reads the whole index
    EXPECT_EQ(directory.Find(GetParam().typed), first);
}

// One directory looks up every name in turn, each twice, with the statements it prepared at
// the first and what it found before: each answer is still the whole index's, whatever was
// bound or found before it. Narrowed to one category, a name found there is not what it
// finds in every category (厘米 is also a font size).
TEST(UnitDirectoryRunTest, ManyNamesInOneRunFindWhatTheWholeIndexFinds) {
    test::TempDataDir dir;
    db::TDMMain dm{dir.DataDir(), db::TDMMain::Access::ReadOnly};
    const auto whole = names::LoadNameIndex(dm);
    const int length = whole->Units()[whole->ResolveUnit("千米").front().Index].CategoryId;
    const cli::UnitDirectory directory(dm);
    for (const Name &name : kNames) {
        SCOPED_TRACE(name.row);
        const auto expected = Ids(*whole, whole->ResolveUnit(name.typed));
        // Its own, as a name that needs the whole index reads it for every later one.
        cli::UnitDirectory narrowed(dm);
        narrowed.RestrictTo(length);
        for (int again = 0; again < 2; ++again) {
            EXPECT_EQ(Ids(directory.Find(name.typed)), expected);
            EXPECT_EQ(Ids(narrowed.Find(name.typed)),
                      Ids(*whole, whole->ResolveUnit(name.typed), length));
            EXPECT_EQ(Ids(narrowed.FindAnywhere(name.typed)), expected);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, UnitDirectoryTest, ::testing::ValuesIn(kNames),
                         [](const auto &info) { return std::string(info.param.row); });

// The shipped database and every copy ConvDesk opens carry the indexes a lookup reads.
TEST(NameLookupIndexTest, ShippedAndOpenedDatabasesHaveTheIndexes) {
    const auto count = [](db::Connection &connection) {
        db::Statement q(connection, "select count(*) from sqlite_master where type = 'index'"
                                    " and name in ('DW_DWMC_NOCASE', 'DWBM_BM_NOCASE')");
        return q.Step() ? q.ColumnInt(0) : -1;
    };
    const auto shipped =
        db::OpenUnitDatabaseReadOnly(db::TDMMain::DatabaseFile(test::StageDir() / "data"));
    EXPECT_EQ(count(*shipped), 2);

    test::TempDataDir dir;
    {
        db::TDMMain dm(dir.DataDir());
        dm.Database().Execute("DROP INDEX DW_DWMC_NOCASE");
        dm.Database().Execute("DROP INDEX DWBM_BM_NOCASE");
    }
    db::TDMMain reopened(dir.DataDir());
    EXPECT_EQ(count(reopened.Database()), 2);
}

} // namespace
