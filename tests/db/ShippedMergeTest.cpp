// Bringing a user's copy up to a newer shipped database: what is new arrives, what the user
// changed stays, and a failure leaves the copy as it was.

#include "ShippedMerge.h"
#include "Statements.h"
#include "TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

using namespace metrivo;
using namespace metrivo::db;
namespace fs = std::filesystem;

namespace {

struct Unit {
    std::string name;
    double factor;
    std::vector<std::string> aliases = {};
};

struct Category {
    std::string name;
    std::vector<Unit> units; // the first is the base unit
};

// A shipped database with the given data version and catalogue, built through the data
// module as the build does.
void BuildShipped(const fs::path &dataDir, const std::string &version,
                  const std::vector<Category> &catalogue) {
    fs::create_directories(dataDir);
    CreateUnitDatabase(TDMMain::DatabaseFile(dataDir), TablePassword());
    TDMMain dm(dataDir);
    dm.Database().Execute("CREATE TABLE DWBM (DWID INTEGER NOT NULL, BM TEXT NOT NULL)");
    for (const Category &category : catalogue) {
        const int lb = InsertCategory(dm, category.name);
        int base = 0;
        for (const Unit &unit : category.units) {
            const bool isBase = base == 0;
            const int id = InsertUnit(dm, unit.name, lb, unit.factor, isBase,
                                      isBase ? std::nullopt : std::optional<int>(base));
            if (isBase)
                UpdateReferenceUnit(dm, base = id, id);
            for (const std::string &alias : unit.aliases) {
                Statement s(dm.Database(), "insert into DWBM (DWID, BM) values (?, ?)");
                s.BindInt(1, id);
                s.BindText(2, alias);
                s.Step();
            }
        }
    }
    WriteDataVersion(dm, version);
}

const std::vector<Category> kVersion1 = {
    {"长度", {{"米", 1}, {"千米", 1000}, {"厘米", 0.01}}},
    {"质量", {{"千克", 1}, {"克", 0.001}}},
};

const std::vector<Category> kVersion2 = {
    {"长度",
     {{"米", 1}, {"千米", 1000}, {"厘米", 0.01}, {"毫米", 0.001, {"mm", "毫"}}, {"海里", 1852}}},
    {"质量", {{"千克", 1}, {"克", 0.001}, {"吨", 1000}}},
    {"面积", {{"平方米", 1}, {"公顷", 10000, {"ha"}}}},
};

class ShippedMergeTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    fs::path root = tmp.path().toStdString();
    fs::path copyFile = root / "user" / "Units.db";

    void SetUp() override {
        BuildShipped(root / "v1", "2026-01-01", kVersion1);
        BuildShipped(root / "v2", "2026-06-01", kVersion2);
        fs::create_directories(copyFile.parent_path());
        fs::copy_file(TDMMain::DatabaseFile(root / "v1"), copyFile);
    }

    MergeResult Merge(const std::string &shippedVersion) {
        Connection copy(copyFile, TablePassword(), Connection::Mode::OpenExisting);
        Connection shipped(TDMMain::DatabaseFile(root / shippedVersion), TablePassword(),
                           Connection::Mode::OpenReadOnly);
        return MergeShipped(copy, shipped);
    }

    // The user's own changes: a unit added, one renamed, one deleted, a category deleted.
    void ChangeAsTheUser() {
        TDMMain dm(copyFile.parent_path());
        const int length = ReadCategoryTable(dm).at(0).Id;
        InsertUnit(dm, "英尺", length, 0.3048, false, 1);
        dm.Database().Execute("update DW set DWMC = '公里' where DWMC = '千米'");
        dm.Database().Execute("delete from DW where DWMC = '厘米'");
        dm.Database().Execute(
            "delete from DW where SSLBID = (select LBID from LB where LBMC = '质量')");
        dm.Database().Execute("delete from LB where LBMC = '质量'");
    }

    // name -> factor, base flag and reference unit name, for one category of the copy.
    std::map<std::string, std::tuple<double, bool, std::string>> UnitsOf(const std::string &lb) {
        Connection c(copyFile, TablePassword(), Connection::Mode::OpenReadOnly);
        Statement s(c, "select d.DWMC, d.JBBZ, d.Jbdw, r.DWMC from DW d join LB on LBID = d.SSLBID "
                       "left join DW r on r.DWID = d.DYJLDWID where LBMC = ?");
        s.BindText(1, lb);
        std::map<std::string, std::tuple<double, bool, std::string>> units;
        while (s.Step())
            units[s.ColumnText(0)] = {s.ColumnDouble(1), s.ColumnInt(2) != 0, s.ColumnText(3)};
        return units;
    }

    std::vector<std::string> AliasesOf(const std::string &unit) {
        Connection c(copyFile, TablePassword(), Connection::Mode::OpenReadOnly);
        Statement s(c, "select BM from DWBM join DW on DW.DWID = DWBM.DWID where DWMC = ? "
                       "order by BM");
        s.BindText(1, unit);
        std::vector<std::string> aliases;
        while (s.Step())
            aliases.push_back(s.ColumnText(0));
        return aliases;
    }
};

TEST_F(ShippedMergeTest, NewUnitsArriveAndTheUsersChangesStay) {
    EXPECT_FALSE(Merge("v1").merged); // the first start records what the copy was offered
    ChangeAsTheUser();

    const MergeResult result = Merge("v2");
    EXPECT_TRUE(result.merged);
    EXPECT_EQ(result.categoriesAdded, 1);
    EXPECT_EQ(result.unitsAdded, 4);

    using U = std::tuple<double, bool, std::string>;
    // 千米 (renamed) and 厘米 (deleted) stay away; 英尺 (the user's) stays; 毫米 and 海里 arrive.
    EXPECT_EQ(UnitsOf("长度"), (std::map<std::string, U>{{"米", {1, true, "米"}},
                                                         {"公里", {1000, false, "米"}},
                                                         {"英尺", {0.3048, false, "米"}},
                                                         {"毫米", {0.001, false, "米"}},
                                                         {"海里", {1852, false, "米"}}}));
    // The deleted category does not come back, not even for its new unit 吨.
    EXPECT_TRUE(UnitsOf("质量").empty());
    EXPECT_EQ(UnitsOf("面积"), (std::map<std::string, U>{{"平方米", {1, true, "平方米"}},
                                                         {"公顷", {10000, false, "平方米"}}}));
    EXPECT_EQ(AliasesOf("毫米"), (std::vector<std::string>{"mm", "毫"}));
    EXPECT_EQ(AliasesOf("公顷"), (std::vector<std::string>{"ha"}));
    {
        TDMMain dm(copyFile.parent_path());
        EXPECT_EQ(SelectDataVersion(dm), "2026-06-01");
    }

    const std::string after = test::DumpUnitDatabase(copyFile);
    EXPECT_FALSE(Merge("v2").merged);
    EXPECT_EQ(test::DumpUnitDatabase(copyFile), after);
}

TEST_F(ShippedMergeTest, AFailureLeavesTheCopyAsItWas) {
    Merge("v1");
    ChangeAsTheUser();
    {
        Connection c(copyFile, TablePassword(), Connection::Mode::OpenExisting);
        c.Execute("CREATE TRIGGER refuse BEFORE INSERT ON DW WHEN new.DWMC = '公顷' "
                  "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    }
    const std::string before = test::DumpUnitDatabase(copyFile);
    EXPECT_THROW(Merge("v2"), EDBEngineError);
    EXPECT_EQ(test::DumpUnitDatabase(copyFile), before);
}

TEST_F(ShippedMergeTest, AnOlderShippedDatabaseChangesNothing) {
    fs::remove(copyFile);
    fs::copy_file(TDMMain::DatabaseFile(root / "v2"), copyFile);
    Merge("v2");
    const std::string before = test::DumpUnitDatabase(copyFile);
    EXPECT_FALSE(Merge("v1").merged);
    EXPECT_EQ(test::DumpUnitDatabase(copyFile), before);
}

TEST(DataVersion, NewerIsDecidedByTheDatesNumbers) {
    const struct {
        const char *name;
        std::optional<std::string> shipped, copy;
        bool newer;
    } cases[] = {
        {"a later date", "2026-06-01", "2026-01-01", true},
        {"an earlier date", "2026-01-01", "2026-06-01", false},
        {"the same date", "2026-01-01", "2026-01-01", false},
        {"the same date without leading zeros", "2026-1-5", "2026-01-05", false},
        {"a later day of a shorter month", "2026-10-2", "2026-9-30", true},
        {"no shipped version", std::nullopt, "2026-01-01", false},
        {"a copy without a version", "2026-01-01", std::nullopt, true},
        {"other texts that differ", "rev b", "rev a", true},
        {"other texts that agree", "rev a", "rev a", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsNewerDataVersion(c.shipped, c.copy), c.newer) << c.name;
}

} // namespace
