// Bringing a user's copy up to a newer shipped database: what is new arrives, what the user
// changed stays, and a failure leaves the copy as it was.

#include "ShippedMerge.h"
#include "AliasStatements.h"
#include "ConversionEngine.h"
#include "ExactFactors.h"
#include "GbkText.h"
#include "Statements.h"
#include "TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

using namespace metrivo;
using namespace metrivo::db;
namespace fs = std::filesystem;

namespace {

// One unit of a test catalogue: its factor is stored as given, and BuildShipped inserts every
// alias under the unit's new id, so a unit can carry several aliases.
struct Unit {
    std::string name;
    double factor;
    std::vector<std::string> aliases = {};
    // BuildShipped dereferences the result of ExactFactor::Parse, so any non-empty text given here
    // must be one that Parse accepts, such as "1/100".
    std::string exact = ""; // its DWJQ factor; none when empty
};

struct Category {
    std::string name;
    std::vector<Unit> units; // the first is the base unit
};

// A shipped database with the given data version and catalogue, built through the data
// module as the build does.
void BuildShipped(const fs::path &dataDir, const std::string &version,
                  const std::vector<Category> &catalogue) {
    // The directory must exist before CreateUnitDatabase writes the file into it; TDMMain then
    // opens that same file through the directory.
    fs::create_directories(dataDir);
    CreateUnitDatabase(TDMMain::DatabaseFile(dataDir), TablePassword());
    TDMMain dm(dataDir);
    // The alias table is made for every build, so even kVersion1, which lists no aliases, ships
    // one.
    CreateAliasTable(dm);
    for (const Category &category : catalogue) {
        const int lb = InsertCategory(dm, category.name);
        // Zero means the category has no base unit yet, so the first unit takes the base branch.
        // For 长度 in kVersion1, 米 is inserted as base with no reference, and 千米 and 厘米 then refer
        // to 米's id.
        int base = 0;
        for (const Unit &unit : category.units) {
            const bool isBase = base == 0;
            const int id = InsertUnit(dm, unit.name, lb, unit.factor, isBase,
                                      isBase ? std::nullopt : std::optional<int>(base));
            // The base unit becomes the category's reference and refers to itself. This is why the
            // expected maps list a base such as 米 with 米 as its reference unit.
            if (isBase)
                UpdateReferenceUnit(dm, base = id, id);
            // The exact-factor table is made only when some unit has exact text, so kVersion1 and
            // kVersion2 ship without it, which NoExactFactorsShippedNoTable relies on. The create
            // call runs again for each later exact unit, and an existing table is left as it is.
            if (!unit.exact.empty()) {
                CreateExactFactorTable(dm);
                WriteExactFactor(dm, id, *ExactFactor::Parse(unit.exact));
            }
            for (const std::string &alias : unit.aliases)
                InsertAlias(dm, id, alias);
        }
    }
    // The version is written after all rows, so a finished build is one that carries a version.
    WriteDataVersion(dm, version);
}

// Two categories and five units; these are the 2 + 5 names that RecordOfferedNames counts.
const std::vector<Category> kVersion1 = {
    {"长度", {{"米", 1}, {"千米", 1000}, {"厘米", 0.01}}},
    {"质量", {{"千克", 1}, {"克", 0.001}}},
};

// Over kVersion1 this adds 毫米 with two aliases, 海里, 吨 and the new category 面积 with two units: five
// new units and one new category before any user change.
const std::vector<Category> kVersion2 = {
    {"长度",
     {{"米", 1}, {"千米", 1000}, {"厘米", 0.01}, {"毫米", 0.001, {"mm", "毫"}}, {"海里", 1852}}},
    {"质量", {{"千克", 1}, {"克", 0.001}, {"吨", 1000}}},
    {"面积", {{"平方米", 1}, {"公顷", 10000, {"ha"}}}},
};

// Every test starts from a fresh temporary tree holding v1, v2 and a user copy that is a byte copy
// of v1's file.
class ShippedMergeTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    // These members initialise in declaration order, so tmp must stay above root, and root above
    // copyFile.
    fs::path root = tmp.path().toStdString();
    fs::path copyFile = root / "user" / "Units.db";

    void SetUp() override {
        BuildShipped(root / "v1", "2026-01-01", kVersion1);
        BuildShipped(root / "v2", "2026-06-01", kVersion2);
        fs::create_directories(copyFile.parent_path());
        fs::copy_file(TDMMain::DatabaseFile(root / "v1"), copyFile);
    }

    // Both connections close when this returns, so the helpers that read the copy afterwards open
    // their own connections and see only what the merge left.
    MergeResult Merge(const std::string &shippedVersion) {
        Connection copy(copyFile, TablePassword(), Connection::Mode::OpenExisting);
        Connection shipped(TDMMain::DatabaseFile(root / shippedVersion), TablePassword(),
                           Connection::Mode::OpenReadOnly);
        return MergeShipped(copy, shipped);
    }

    // The user's own changes: a unit added, one renamed, one deleted, a category deleted.
    void ChangeAsTheUser() {
        TDMMain dm(copyFile.parent_path());
        // ReadCategoryTable returns 长度 first here, the first category BuildShipped inserted.
        const int length = ReadCategoryTable(dm).at(0).Id;
        // The reference id 1 is taken as 米's, as the expected maps show 英尺 referring to 米.
        InsertUnit(dm, "英尺", length, 0.3048, false, 1);
        dm.Database().Execute("update DW set DWMC = '公里' where DWMC = '千米'");
        dm.Database().Execute("delete from DW where DWMC = '厘米'");
        // The category's units go before the category row itself, because their subquery finds the
        // category through LB by name.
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
        // Rows are keyed by name, so the maps compare independent of row order; every name in
        // these tests is distinct within a category.
        while (s.Step())
            units[s.ColumnText(0)] = {s.ColumnDouble(1), s.ColumnInt(2) != 0, s.ColumnText(3)};
        return units;
    }

    std::vector<std::string> AliasesOf(const std::string &unit) {
        Connection c(copyFile, TablePassword(), Connection::Mode::OpenReadOnly);
        // Sorting by BM makes the alias lists comparable regardless of insertion order.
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
    // A merge with the same version adds nothing, but the copy still records which names it was
    // offered. That record is how the later merge tells a deleted or renamed shipped unit from a
    // new one.
    EXPECT_FALSE(Merge("v1").merged); // the first start records what the copy was offered
    ChangeAsTheUser();

    const MergeResult result = Merge("v2");
    EXPECT_TRUE(result.merged);
    EXPECT_EQ(result.categoriesAdded, 1);
    // Four units: 毫米, 海里, 平方米 and 公顷. 吨 is the fifth new unit in v2, but its category 质量 was
    // deleted, so it does not count.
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
        // After a successful merge the copy carries the shipped version, which makes a merge of
        // the same file a no-op.
        EXPECT_EQ(SelectDataVersion(dm), "2026-06-01");
    }

    const std::string after = test::DumpUnitDatabase(copyFile);
    // A second merge of the same version reports nothing merged and leaves every row byte for byte
    // the same.
    EXPECT_FALSE(Merge("v2").merged);
    EXPECT_EQ(test::DumpUnitDatabase(copyFile), after);
}

// The trigger refuses only 公顷, which comes after other new units in v2's catalogue. Rows the merge
// had already inserted must be undone along with the rest.
TEST_F(ShippedMergeTest, AFailureLeavesTheCopyAsItWas) {
    Merge("v1");
    ChangeAsTheUser();
    {
        Connection c(copyFile, TablePassword(), Connection::Mode::OpenExisting);
        // The trigger is stored in the copy's own file, so the merge's separate connection sees
        // it.
        c.Execute("CREATE TRIGGER refuse BEFORE INSERT ON DW WHEN new.DWMC = '公顷' "
                  "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    }
    const std::string before = test::DumpUnitDatabase(copyFile);
    // The engine error from the trigger propagates out of MergeShipped rather than being turned
    // into a result.
    EXPECT_THROW(Merge("v2"), EDBEngineError);
    EXPECT_EQ(test::DumpUnitDatabase(copyFile), before);
}

// The copy starts as v2. The first merge records its offer, so the older v1 is then refused
// without touching a row.
TEST_F(ShippedMergeTest, AnOlderShippedDatabaseChangesNothing) {
    fs::remove(copyFile);
    fs::copy_file(TDMMain::DatabaseFile(root / "v2"), copyFile);
    Merge("v2");
    const std::string before = test::DumpUnitDatabase(copyFile);
    EXPECT_FALSE(Merge("v1").merged);
    EXPECT_EQ(test::DumpUnitDatabase(copyFile), before);
}

// Three clashes. The user's 海里 has factor 1000 against the shipped 1852, so the shipped one
// arrives under a clear name. 吨 has the same factor 1000 and is kept as the user's, with no second
// row added. The user's own 面积 shares no unit with the shipped category, so the shipped category
// arrives as 面积（新）.
TEST_F(ShippedMergeTest, ANewUnitUnderANameTheUserTookArrivesUnderAClearName) {
    Merge("v1");
    {
        TDMMain dm(copyFile.parent_path());
        const auto categories = ReadCategoryTable(dm);
        // Another 海里 than the shipped one, the very same 吨, and an own 面积 that shares no
        // unit with the shipped category of that name.
        InsertUnit(dm, "海里", categories.at(0).Id, 1000, false, 1);
        // Reference 4 is taken as 千克's id, the fourth unit v1 inserted, matching 吨's expected
        // reference 千克.
        InsertUnit(dm, "吨", categories.at(1).Id, 1000, false, 4);
        const int area = InsertCategory(dm, "面积");
        // As in BuildShipped, a base unit is inserted without a reference and then made to refer
        // to itself.
        const int mu = InsertUnit(dm, "亩", area, 1, true, std::nullopt);
        UpdateReferenceUnit(dm, mu, mu);
    }

    const MergeResult result = Merge("v2");
    using U = std::tuple<double, bool, std::string>;
    EXPECT_EQ(UnitsOf("长度"), (std::map<std::string, U>{{"米", {1, true, "米"}},
                                                         {"千米", {1000, false, "米"}},
                                                         {"厘米", {0.01, false, "米"}},
                                                         {"毫米", {0.001, false, "米"}},
                                                         {"海里", {1000, false, "米"}},
                                                         {"海里（新）", {1852, false, "米"}}}));
    EXPECT_EQ(UnitsOf("质量"), (std::map<std::string, U>{{"千克", {1, true, "千克"}},
                                                         {"克", {0.001, false, "千克"}},
                                                         {"吨", {1000, false, "千克"}}}));
    EXPECT_EQ(UnitsOf("面积"), (std::map<std::string, U>{{"亩", {1, true, "亩"}}}));
    EXPECT_EQ(UnitsOf("面积（新）"),
              (std::map<std::string, U>{{"平方米", {1, true, "平方米"}},
                                        {"公顷", {10000, false, "平方米"}}}));
    EXPECT_EQ(AliasesOf("公顷"), (std::vector<std::string>{"ha"}));

    // The unit rename is listed first, then the category rename. A category entry has an empty
    // unit name and carries the category's new name in arrivedAs.
    ASSERT_EQ(result.renamed.size(), 2u);
    EXPECT_EQ(result.renamed[0].arrivedAs, "海里（新）");
    EXPECT_EQ(result.renamed[1].name, "");
    EXPECT_EQ(result.renamed[1].arrivedAs, "面积（新）");
    EXPECT_TRUE(result.leftOut.empty());
    EXPECT_EQ(result.version, "2026-06-01");
    EXPECT_NE(result.summary.find("“海里” → “海里（新）”"), std::string::npos) << result.summary;
    EXPECT_NE(result.summary.find("类别“面积” → “面积（新）”"), std::string::npos)
        << result.summary;
    {
        TDMMain dm(copyFile.parent_path());
        EXPECT_EQ(SelectDataVersion(dm), "2026-06-01");
    }
    // Told once: the next version brings them again neither under a name nor as a message.
    BuildShipped(root / "v3", "2026-12-01", kVersion2);
    const std::string after = test::DumpUnitDatabase(copyFile);
    const MergeResult again = Merge("v3");
    EXPECT_TRUE(again.merged);
    EXPECT_EQ(again.unitsAdded, 0);
    EXPECT_TRUE(again.summary.empty()) << again.summary;
}

// The user holds both 海里 and its clear name 海里（新）, so the shipped 海里 has no name left to take and
// is left out. Renaming 质量 to 重量 makes the shipped 吨 lose its category.
TEST_F(ShippedMergeTest, UnitsThatCannotArriveAreListedOnce) {
    Merge("v1");
    {
        TDMMain dm(copyFile.parent_path());
        const int length = ReadCategoryTable(dm).at(0).Id;
        InsertUnit(dm, "海里", length, 1000, false, 1);
        InsertUnit(dm, "海里（新）", length, 2000, false, 1);
        dm.Database().Execute("update LB set LBMC = '重量' where LBMC = '质量'");
    }
    const std::string userRows = test::DumpUnitDatabase(copyFile);

    const MergeResult result = Merge("v2");
    EXPECT_TRUE(result.merged);
    EXPECT_TRUE(result.renamed.empty());
    ASSERT_EQ(result.leftOut.size(), 2u);
    EXPECT_EQ(result.leftOut[0].name, "海里");
    EXPECT_EQ(result.leftOut[0].reason, MergeResult::Reason::NameTaken);
    // A left-out unit is reported under the shipped category name, not the user's new one.
    EXPECT_EQ(result.leftOut[1].category, "质量");
    EXPECT_EQ(result.leftOut[1].name, "吨");
    EXPECT_EQ(result.leftOut[1].reason, MergeResult::Reason::CategoryGone);
    EXPECT_NE(result.summary.find("2026-06-01"), std::string::npos) << result.summary;
    EXPECT_NE(result.summary.find("长度：“海里”"), std::string::npos) << result.summary;
    EXPECT_NE(result.summary.find("质量：“吨”"), std::string::npos) << result.summary;
    // The user's rows are untouched, the renamed category gets nothing and does not return.
    EXPECT_EQ(std::get<0>(UnitsOf("长度").at("海里")), 1000);
    EXPECT_EQ(std::get<0>(UnitsOf("长度").at("海里（新）")), 2000);
    // 重量 still holds only the user's 千克 and 克; 吨 was not added to it.
    EXPECT_EQ(UnitsOf("重量").size(), 2u);
    EXPECT_TRUE(UnitsOf("质量").empty());

    BuildShipped(root / "v3", "2026-12-01", kVersion2);
    // Units already listed as left out are not listed again for a later version.
    EXPECT_TRUE(Merge("v3").summary.empty());
}

// The offer is recorded directly, before any merge, and twice. The second call adds no rows.
TEST_F(ShippedMergeTest, ACopyThatRecordedItsOfferAtOnceKeepsItsDeletions) {
    // The record made with the copy; no merge check ever succeeded before the user's changes.
    {
        Connection copy(copyFile, TablePassword(), Connection::Mode::OpenExisting);
        const std::string before = test::DumpUnitDatabase(copyFile);
        RecordOfferedNames(copy);
        RecordOfferedNames(copy); // once only
        Statement count(copy, "select count(*) from GXJL");
        ASSERT_TRUE(count.Step());
        // Seven rows: the two category names and five unit names of kVersion1.
        EXPECT_EQ(count.ColumnInt(0), 2 + 5);
    }
    ChangeAsTheUser();
    Merge("v2");
    // Because 厘米 and 千米 were recorded as offered, their absence after the user's changes reads as
    // a deletion or a rename, not as something new to add.
    EXPECT_EQ(UnitsOf("长度").count("厘米"), 0u);
    EXPECT_EQ(UnitsOf("长度").count("千米"), 0u);
    EXPECT_TRUE(UnitsOf("质量").empty());
}

// The cases assume the clear-name suffix is 6 GBK bytes (three double-byte characters), leaving 44
// bytes for the name. A name of 50 ASCII letters is cut to 44. One of 25 Chinese characters (50
// bytes) is cut to 22 characters (44 bytes). For "a" plus 23 characters, 1 + 21×2 = 43 bytes fits
// but 45 would not, so the result is 49 bytes.
TEST(ClearName, StaysWithinTheFiftyByteNameLimit) {
    const struct {
        const char *name;
        std::string original, clear;
    } cases[] = {
        {"a short name", "阿米", "阿米（新）"},
        {"just fitting", std::string(44, 'a'), std::string(44, 'a') + "（新）"},
        {"ascii cut", std::string(50, 'a'), std::string(44, 'a') + "（新）"},
        {"chinese cut", "一二三四五六七八九十一二三四五六七八九十一二三四五",
         "一二三四五六七八九十一二三四五六七八九十一二（新）"},
        {"never a half character",
         "a" + std::string("一二三四五六七八九十一二三四五六七八九十一二三"),
         "a一二三四五六七八九十一二三四五六七八九十一（新）"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ClearName(c.original), c.clear) << c.name;
        EXPECT_LE(GbkByteCount(ClearName(c.original)), 50u) << c.name;
    }
}

// Dates are compared field by field as numbers. "2026-10-2" is newer than "2026-9-30" although it
// sorts lower as text, and "2026-1-5" equals "2026-01-05". A missing shipped version is never
// newer, and any shipped version beats a copy without one. Texts that are not dates count as newer
// whenever they differ.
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

namespace {

// The same catalogues as a build that stores exact factors makes them.
const std::vector<Category> kExact1 = {
    {"长度", {{"米", 1, {}, "1"}, {"千米", 1000, {}, "1000"}, {"厘米", 0.01, {}, "1/100"}}},
    {"质量", {{"千克", 1, {}, "1"}, {"克", 0.001, {}, "1/1000"}}},
};

// These are the same names as kVersion1 plus 毫米 and 海里 in 长度, each with exact text; there is no 吨,
// 面积 or alias.
const std::vector<Category> kExact2 = {
    {"长度",
     {{"米", 1, {}, "1"},
      {"千米", 1000, {}, "1000"},
      {"厘米", 0.01, {}, "1/100"},
      {"毫米", 0.001, {}, "1/1000"},
      {"海里", 1852, {}, "1852"}}},
    {"质量", {{"千克", 1, {}, "1"}, {"克", 0.001, {}, "1/1000"}}},
};

// The copy is merged once with plain v1, so it holds no exact table and records its offer. The
// user then adds 英尺, adds 海里 with 1851 where v2x ships 1852, and changes 厘米's factor.
class ExactUpgradeTest : public ShippedMergeTest {
protected:
    void SetUp() override {
        ShippedMergeTest::SetUp();
        BuildShipped(root / "v1x", "2026-01-01", kExact1);
        BuildShipped(root / "v2x", "2026-06-01", kExact2);
        EXPECT_FALSE(Merge("v1").merged); // a copy made before exact factors were stored
        // The user's own changes: a unit of their own, a shipped factor changed, and a unit
        // of a name a later version ships with another factor.
        TDMMain dm(copyFile.parent_path());
        const int length = ReadCategoryTable(dm).at(0).Id;
        InsertUnit(dm, "英尺", length, 0.3048, false, 1);
        InsertUnit(dm, "海里", length, 1851, false, 1);
        dm.Database().Execute("update DW set JBBZ = 0.0254 where DWMC = '厘米'");
    }

    // The result is empty when the unit has no row in DWJQ, which is how the checks below mark a
    // unit that received no exact factor.
    std::optional<std::string> ExactOf(const std::string &unit) {
        Connection c(copyFile, TablePassword(), Connection::Mode::OpenReadOnly);
        Statement s(c, "select JQBZ from DWJQ join DW on DW.DWID = DWJQ.DWID where DWMC = ?");
        s.BindText(1, unit);
        if (!s.Step())
            return std::nullopt;
        return s.ColumnText(0);
    }

    struct Case {
        const char *what, *unit;
        std::optional<std::string> exact;
    };
    void Expect(const std::vector<Case> &cases) {
        for (const Case &c : cases)
            EXPECT_EQ(ExactOf(c.unit), c.exact) << c.what;
    }
};

} // namespace

// The same data version: the exact factors are filled in once, and nothing else changes.
TEST_F(ExactUpgradeTest, AnOlderCopyOfTheSameVersionGetsTheShippedExactFactors) {
    const auto units = UnitsOf("长度");
    const MergeResult result = Merge("v1x");
    EXPECT_FALSE(result.merged);
    // The same version adds no units, yet exact factors are filled in for shipped units whose
    // stored factor still matches. 厘米 is skipped because the user changed its factor.
    EXPECT_EQ(result.exactFactorsAdded, 4); // 米 千米 千克 克
    Expect({{"shipped unit unchanged", "千米", "1000"},
            {"shipped base unit", "米", "1"},
            {"user changed its factor", "厘米", std::nullopt},
            {"user's own unit", "英尺", std::nullopt},
            {"user's unit of a later shipped name", "海里", std::nullopt}});
    EXPECT_EQ(UnitsOf("长度"), units);
    {
        TDMMain dm(copyFile.parent_path());
        const auto rows = SelectUnits(dm, ReadCategoryTable(dm).at(0).Id);
        EXPECT_EQ(rows.at(1).Name, "千米");
        // The row written by the merge is the one SelectUnits reads back as the unit's exact
        // factor.
        EXPECT_EQ(rows.at(1).Exact, ExactFactor(1000, 0));
    }

    // Once the copy has the table, an equal version changes nothing.
    const std::string dump = test::DumpUnitDatabase(copyFile);
    // Once the rows exist, a merge of the same version adds none and changes no byte.
    EXPECT_EQ(Merge("v1x").exactFactorsAdded, 0);
    EXPECT_EQ(test::DumpUnitDatabase(copyFile), dump);
}

// A newer version: the units it brings carry their rows, under a clear name too.
TEST_F(ExactUpgradeTest, UnitsMergedInBringTheirExactFactors) {
    const MergeResult result = Merge("v2x");
    EXPECT_TRUE(result.merged);
    // The two units are 毫米 and 海里（新）; the user's 海里 at 1851 differs from the shipped 1852, so the
    // shipped one takes the clear name.
    EXPECT_EQ(result.unitsAdded, 2);
    // Two rows come with the new units and four fill in the matching older units, for six in all.
    EXPECT_EQ(result.exactFactorsAdded, 6); // 毫米 海里（新）, then 米 千米 千克 克
    Expect({{"shipped unit unchanged", "千米", "1000"},
            {"merged in", "毫米", "1/1000"},
            {"merged in under a clear name", "海里（新）", "1852"},
            {"user's unit of that name", "海里", std::nullopt},
            {"user changed its factor", "厘米", std::nullopt},
            {"user's own unit", "英尺", std::nullopt}});
}

// A shipped database without exact factors leaves the copy without the table.
TEST_F(ExactUpgradeTest, NoExactFactorsShippedNoTable) {
    EXPECT_TRUE(Merge("v2").merged);
    Connection c(copyFile, TablePassword(), Connection::Mode::OpenReadOnly);
    EXPECT_FALSE(HasExactFactorTable(c));
}

namespace {

// The shipped database of the build and a copy made before it had the categories of units
// with an offset or reciprocal units.
class ScaledUpgradeTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    fs::path copyDir = tmp.path().toStdString();
    fs::path shippedFile = TDMMain::DatabaseFile(test::StageDir() / "data");
    // These categories are removed from the copy in SetUp, so the merge must bring them back
    // whole.
    const std::vector<std::string> scaled = {"温度", "油耗"};

    void SetUp() override {
        fs::copy_file(shippedFile, TDMMain::DatabaseFile(copyDir));
        TDMMain dm(copyDir);
        for (const std::string &category : scaled) {
            // The order matters. The first two statements find the category through its LB row, so
            // that row is deleted last; otherwise the DWJQ and DW deletions would match nothing.
            for (const char *sql : {"delete from DWJQ where DWID in (select DWID from DW where "
                                    "SSLBID = (select LBID from LB where LBMC = ?))",
                                    "delete from DW where SSLBID = (select LBID from LB where "
                                    "LBMC = ?)",
                                    "delete from LB where LBMC = ?"}) {
                Statement s(dm.Database(), sql);
                s.BindText(1, category);
                s.Step();
            }
        }
        // Dating the copy early makes the shipped file read as newer, as result.merged in the test
        // expects.
        WriteDataVersion(dm, "2026-01-01");
    }

    // The texts "<no unit>" and "<no category>" make a missing name show up as a mismatch in
    // EXPECT_EQ instead of an out-of-range index.
    std::string Convert(const std::string &category, const char *value, const std::string &from,
                        const std::string &to) {
        TDMMain dm(copyDir);
        for (const auto &lb : ReadCategoryTable(dm))
            if (lb.Name == category) {
                ConversionEngine engine;
                engine.SetUnits(SelectUnits(dm, lb.Id));
                int f = -1, t = -1;
                for (int i = 0; i < static_cast<int>(engine.Units.size()); ++i) {
                    if (engine.Units[i].Name == from)
                        f = i;
                    if (engine.Units[i].Name == to)
                        t = i;
                }
                return f < 0 || t < 0 ? "<no unit>" : engine.Calculate(value, f, t);
            }
        return "<no category>";
    }

    bool FactorIsNull(const std::string &unit) {
        Connection c(TDMMain::DatabaseFile(copyDir), TablePassword(),
                     Connection::Mode::OpenReadOnly);
        Statement s(c, "select JBBZ is null from DW where DWMC = ?");
        s.BindText(1, unit);
        // A unit that is not found reads false, so a mistyped name cannot pass as a null factor.
        return s.Step() && s.ColumnInt(0) == 1;
    }
};

} // namespace

// Units with an offset and reciprocal units arrive with their shipped definitions and no
// factor an older reader could misuse; they convert exactly in the upgraded copy.
TEST_F(ScaledUpgradeTest, UnitsWithAnOffsetAndReciprocalUnitsArriveWithTheirDefinitions) {
    {
        Connection copy(TDMMain::DatabaseFile(copyDir), TablePassword(),
                        Connection::Mode::OpenExisting);
        Connection shipped(shippedFile, TablePassword(), Connection::Mode::OpenReadOnly);
        const MergeResult result = MergeShipped(copy, shipped);
        EXPECT_TRUE(result.merged);
        // The summary is printed on failure so any left-out unit is named.
        EXPECT_TRUE(result.leftOut.empty()) << result.summary;
    }
    struct Row {
        const char *what, *category, *value, *from, *to, *expected;
    };
    // Worked values: 37 °C × 9/5 + 32 = 98.6 °F, −40 is the same on both scales, 300 K − 273.15 =
    // 26.85 °C, and 8 litres per 100 km is 100 / 8 = 12.5 km per litre.
    for (const Row &row :
         std::vector<Row>{{"body temperature", "温度", "37", "摄氏度", "华氏度", "98.6"},
                          {"the scales meet", "温度", "-40", "摄氏度", "华氏度", "-40"},
                          {"kelvin", "温度", "300", "开尔文", "摄氏度", "26.85"},
                          {"to miles per US gallon", "油耗", "8", "升每百千米", "英里每美制加仑",
                           "29.4018229166667"},
                          {"to km per litre", "油耗", "8", "升每百千米", "千米每升", "12.5"}})
        EXPECT_EQ(Convert(row.category, row.value, row.from, row.to), row.expected) << row.what;
    // These units have a null JBBZ in the merged copy, yet they converted above, so their
    // conversion does not rest on that column.
    for (const char *unit : {"开尔文", "摄氏度", "华氏度", "千米每升", "英里每美制加仑"})
        EXPECT_TRUE(FactorIsNull(unit)) << unit;
    // 升每百千米 keeps a non-null factor, unlike the units checked just above.
    EXPECT_FALSE(FactorIsNull("升每百千米"));
}
