// The unit database the build ships (a copy of stage/data/Units.db), the build tool that
// writes it, and the conversions a user checks first, through the real engine.
#include "CatalogueTestSupport.h"
#include "ConversionEngine.h"
#include "GbkText.h"
#include "NumberText.h"
#include "SqlCipher.h"
#include "Statements.h"
#include "TestSupport.h"
#include "UntDM.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <utility>
#include <vector>

using namespace metrivo;
namespace fs = std::filesystem;

namespace {

// One DW row: Factor comes from JBBZ (0 when NULL), FactorText is the same column read as text,
// IsBase is Jbdw non-zero, and Reference is DYJLDWID (0 when NULL).
struct UnitRecord {
    int Id = 0;
    std::string Name;
    int Category = 0;
    double Factor = 0;
    std::string FactorText;
    bool IsBase = false;
    int Reference = 0;
};

struct CategoryRecord {
    int Id = 0;
    std::string Name;
    // Units are filled while walking the DW rows ordered by DWID, so the vector follows DWID
    // order.
    std::vector<UnitRecord> Units; // in DWID order
};

// The whole shipped database, read with plain statements on a copy of it.
class ShippedDatabase : public ::testing::Test {
protected:
    // Everything is read once into memory, so the tests below only walk vectors and never query
    // the database.
    void SetUp() override {
        db::Connection connection(db::TDMMain::DatabaseFile(data_.DataDir()), db::TablePassword(),
                                  db::Connection::Mode::OpenExisting);
        db::Statement lb(connection, "select LBID, LBMC from LB order by LBID");
        while (lb.Step())
            categories_.push_back({static_cast<int>(lb.ColumnInt(0)), lb.ColumnText(1), {}});
        db::Statement dw(connection, "select DWID, DWMC, SSLBID, JBBZ, Jbdw, DYJLDWID from DW "
                                     "order by DWID");
        while (dw.Step()) {
            UnitRecord u{static_cast<int>(dw.ColumnInt(0)),
                         dw.ColumnText(1),
                         static_cast<int>(dw.ColumnInt(2)),
                         dw.IsNull(3) ? 0 : dw.ColumnDouble(3),
                         dw.ColumnText(3),
                         !dw.IsNull(4) && dw.ColumnInt(4) != 0,
                         dw.IsNull(5) ? 0 : static_cast<int>(dw.ColumnInt(5))};
            // A unit whose SSLBID matches no LBID goes to orphans_; the loop does not stop at the
            // first match.
            bool placed = false;
            for (auto &c : categories_)
                if (c.Id == u.Category) {
                    c.Units.push_back(u);
                    placed = true;
                }
            if (!placed)
                orphans_.push_back(u);
        }
        db::Statement bm(connection, "select DWID, BM from DWBM order by rowid");
        while (bm.Step())
            aliases_.emplace_back(static_cast<int>(bm.ColumnInt(0)), bm.ColumnText(1));
    }

    // Returns the first unit with that name in the named category, or nullptr; the pointer stays
    // valid while the fixture lives.
    const UnitRecord *Unit(const std::string &category, const std::string &name) const {
        for (const auto &c : categories_)
            if (c.Name == category)
                for (const auto &u : c.Units)
                    if (u.Name == name)
                        return &u;
        return nullptr;
    }

    test::TempDataDir data_;
    std::vector<CategoryRecord> categories_;
    std::vector<UnitRecord> orphans_; // rows of no category: only the data-version row
    std::vector<std::pair<int, std::string>> aliases_; // DWBM: unit, alias
};

} // namespace

TEST_F(ShippedDatabase, KeepsTheUnitDatabaseInvariants) {
    ASSERT_FALSE(categories_.empty());
    std::set<std::string> categoryNames;
    for (const auto &c : categories_) {
        SCOPED_TRACE(c.Name);
        // -100 is the id that marks the data-version row, so no real category may use it.
        EXPECT_NE(c.Id, -100);
        EXPECT_TRUE(categoryNames.insert(c.Name).second) << "category name repeated";
        std::set<int> ids;
        std::set<std::string> names;
        for (const auto &u : c.Units) {
            ids.insert(u.Id);
            EXPECT_TRUE(names.insert(u.Name).second) << "unit name repeated: " << u.Name;
            EXPECT_LE(GbkByteCount(u.Name), 50u) << u.Name;
        }
        int bases = 0;
        for (const auto &u : c.Units)
            bases += u.IsBase && c.Name == "温度" ? 1 : 0;
        for (const auto &u : c.Units) {
            SCOPED_TRACE(u.Name);
            // ids was filled by the earlier loop, so a reference must be the id of a unit in the
            // same category.
            EXPECT_TRUE(ids.count(u.Reference)) << "reference outside the category";
            // Temperature scales and fuel economies have no factor (JBBZ NULL), so that a
            // Metrivo unaware of their kind refuses them; 升每百千米 is a plain base unit.
            if (c.Name == "温度" || (c.Name == "油耗" && !u.IsBase)) {
                EXPECT_EQ(u.FactorText, "");
                continue;
            }
            EXPECT_GT(u.Factor, 0);
            // The text every consumer reads back: 15 significant digits of the factor.
            const double reread = static_cast<double>(StrToFloat(u.FactorText));
            // The stored text, read back, must match the double to within a relative 5e-15, which
            // is the precision 15 significant digits give.
            EXPECT_NEAR(reread / u.Factor, 1.0, 5e-15) << u.FactorText;
            if (u.IsBase) {
                ++bases;
                EXPECT_EQ(u.Factor, 1.0);
                EXPECT_EQ(u.Reference, u.Id) << "the base unit refers to itself";
            } else {
                EXPECT_NE(u.Reference, u.Id);
            }
        }
        // With temperature counted earlier and every other base counted in the loop, every
        // category must end with a count of exactly 1.
        EXPECT_EQ(bases, 1) << "exactly one base unit";
        ASSERT_FALSE(c.Units.empty());
        // Since units are in DWID order, this means the base unit has the lowest DWID in its
        // category.
        EXPECT_TRUE(c.Units.front().IsBase) << "the base unit comes first";
    }
    // Every DW row was either placed in a category or kept here, so this row is the only one
    // without a category.
    ASSERT_EQ(orphans_.size(), 1u) << "only the data-version row belongs to no category";
    EXPECT_EQ(orphans_[0].Id, -100);
    EXPECT_EQ(orphans_[0].Category, -100);
    EXPECT_EQ(orphans_[0].Name, "2026-12-15");
}

TEST_F(ShippedDatabase, HoldsTheCatalogueInItsOrderWithItsReferences) {
    const auto &catalogue = test::ShippedCatalogue();
    ASSERT_EQ(categories_.size(), catalogue.Categories.size());
    // at throws if no orphan row was read, so the test stops here instead of reading past the end.
    EXPECT_EQ(orphans_.at(0).Name, catalogue.Version);
    for (std::size_t i = 0; i < categories_.size(); ++i) {
        const auto &stored = categories_[i];
        const auto &source = catalogue.Categories[i];
        SCOPED_TRACE(source.Name);
        EXPECT_EQ(stored.Name, source.Name);
        ASSERT_EQ(stored.Units.size(), source.Units.size());
        std::map<int, std::string> nameOf;
        for (const auto &u : stored.Units)
            nameOf[u.Id] = u.Name;
        for (std::size_t k = 0; k < source.Units.size(); ++k) {
            SCOPED_TRACE(source.Units[k].Name);
            EXPECT_EQ(stored.Units[k].Name, source.Units[k].Name);
            const bool plain = source.Units[k].Kind == exact::ScaleKind::Plain;
            // Units that are not plain scales are stored with a NULL JBBZ, read as 0; plain
            // factors must match exactly, with no tolerance.
            EXPECT_EQ(stored.Units[k].Factor, plain ? source.Units[k].Factor : 0); // bit for bit
            // Only the first unit of each category may be the base unit.
            EXPECT_EQ(stored.Units[k].IsBase, k == 0);
            // References are ids in the database and names in the catalogue, so the id is mapped
            // back to a name; an unknown id gives an empty name through operator[], which then
            // fails to match.
            EXPECT_EQ(nameOf[stored.Units[k].Reference], source.Units[k].Reference);
        }
    }
}

TEST_F(ShippedDatabase, HoldsTheAliasesUsersSearchBy) {
    EXPECT_GE(aliases_.size(), 60u);
    const struct {
        const char *Category;
        const char *Alias;
        const char *Unit;
    } named[] = {
        {"长度", "公里", "千米"},
        {"长度", "公尺", "米"},
        {"长度", "公分", "厘米"},
        {"长度", "km", "千米"},
        {"长度", "mi", "英里"},
        {"长度", "ft", "英尺"},
        {"长度", "in", "英寸"},
        {"质量", "公斤", "千克"},
        {"质量", "斤", "市斤"},
        {"质量", "两", "市两"},
        {"质量", "kg", "千克"},
        {"质量", "lb", "磅"},
        {"质量", "oz", "盎司"},
        {"能量", "度", "千瓦时"},
        {"能量", "大卡", "千卡"},
        {"能量", "kWh", "千瓦时"},
        {"压强", "psi", "磅力每平方英寸"},
        // Renamed units keep their old names.
        {"力", "牛顿", "牛"},
        {"面积", "亩", "市亩"},
        {"质量", "司马斤", "港斤"},
        {"能量", "米制马力时", "马力时"},
        {"电流", "安培", "安"},
        {"剂量当量", "毫希沃特", "毫希"},
    };
    for (const auto &n : named) {
        SCOPED_TRACE(std::string(n.Category) + " " + n.Alias);
        const UnitRecord *unit = Unit(n.Category, n.Unit);
        ASSERT_NE(unit, nullptr);
        // hits counts every alias row, over all units of the category, that carries this alias;
        // more than one would make a search by the alias ambiguous.
        int hits = 0;
        for (const auto &c : categories_) {
            if (c.Name != n.Category)
                continue;
            for (const auto &u : c.Units)
                for (const auto &[id, alias] : aliases_)
                    hits += id == u.Id && alias == n.Alias ? 1 : 0;
        }
        EXPECT_EQ(hits, 1) << "one unit of the category bears the alias";
        // This checks that the alias row belongs to the expected unit, and that the row appears
        // only once.
        EXPECT_EQ(
            std::count(aliases_.begin(), aliases_.end(), std::pair(unit->Id, std::string(n.Alias))),
            1);
    }
    // Every alias belongs to a unit of some category, and none repeats the name of a unit
    // of that category.
    for (const auto &[id, alias] : aliases_) {
        SCOPED_TRACE(alias);
        // owner ends on the last category that holds the alias's unit id; nullptr means the alias
        // points at no unit.
        const CategoryRecord *owner = nullptr;
        for (const auto &c : categories_)
            for (const auto &u : c.Units)
                if (u.Id == id)
                    owner = &c;
        ASSERT_NE(owner, nullptr);
        for (const auto &u : owner->Units)
            EXPECT_NE(u.Name, alias);
    }
}

TEST_F(ShippedDatabase, CoversWhatUsersReachFor) {
    std::size_t units = 0;
    std::set<std::string> names;
    for (const auto &c : categories_) {
        units += c.Units.size();
        names.insert(c.Name);
    }
    // The later floors of 41 categories and 580 units are stricter, so they are the ones that
    // decide.
    EXPECT_GE(categories_.size(), 25u);
    EXPECT_GE(units, 350u);
    for (const char *required :
         {"长度",     "面积",         "体积",     "质量",       "时间",     "速度",     "加速度",
          "力",       "压强",         "能量",     "功率",       "密度",     "角度",     "频率",
          "数据存储", "数据传输速率", "体积流量", "质量流量",   "力矩",     "动力黏度", "运动黏度",
          "物质的量", "电荷",         "照度",     "放射性活度", "吸收剂量", "字号"})
        EXPECT_TRUE(names.count(required)) << required;
    // Temperature and fuel consumption are not ratios: their units are of their own kinds.
    for (const char *scale : {"温度", "温差", "油耗"})
        EXPECT_TRUE(names.count(scale)) << scale;
    EXPECT_EQ(categories_.front().Name, "长度");
    EXPECT_GE(categories_.size(), 41u);
    EXPECT_GE(units, 580u);
    for (const char *added :
         {"电感", "亮度", "光通量", "线密度", "磁场强度", "磁通量", "照射量", "电导"})
        EXPECT_TRUE(names.count(added)) << added;
    // Each pair names a unit in its category that must exist; Unit returns nullptr when it is
    // absent.
    const std::pair<const char *, const char *> missed[] = {
        {"压强", "厘米水柱"},
        {"能量", "兆瓦时"},
        {"能量", "吉瓦时"},
        {"能量", "吨TNT当量"},
        {"质量", "公担"},
        {"质量", "分"},
        {"体积流量", "毫升每小时"},
        {"压强", "毫托"},
        {"压强", "厘米汞柱"},
        {"长度", "机架单位"},
        {"时间", "十年"},
        {"时间", "千年"},
        {"电感", "亨"},
        {"亮度", "尼特"},
        {"亮度", "熙提"},
        {"亮度", "英尺朗伯"},
        {"光通量", "流"},
        {"线密度", "特克斯"},
        {"线密度", "旦尼尔"},
        {"磁场强度", "奥斯特"},
        {"磁场强度", "安每米"},
        {"磁通量", "韦"},
        {"磁通量", "麦克斯韦"},
        {"照射量", "伦琴"},
        {"照射量", "库每千克"},
        {"电导", "西"},
    };
    for (const auto &[category, unit] : missed)
        EXPECT_NE(Unit(category, unit), nullptr) << category << " " << unit;
}

// The exact values behind the spot checks a user makes first (base units: 千克每米,
// 安每米, 库每千克, 焦, 米, 千克).
TEST(ShippedCatalogue, HoldsTheExactDefinitions) {
    const struct {
        const char *Category;
        const char *Unit;
        const char *Exact;
    } checks[] = {
        {"线密度", "特克斯", "1/1000000"}, // 1 克每千米
        {"线密度", "克每千米", "1/1000000"},
        {"线密度", "旦尼尔", "1/9000000"},   // 1/9 特克斯
        {"磁场强度", "奥斯特", "250/π"},     // 1000/(4π) 安每米
        {"照射量", "伦琴", "129/500000"},    // 2.58e-4 库每千克
        {"能量", "吨TNT当量", "4184000000"}, // 4.184e9 焦
        {"长度", "机架单位", "889/20000"},   // 44.45 毫米
        {"质量", "金衡盎司", "19439673/625000000"},
        {"质量", "分", "1/500000"},      // 1/100 克拉
        {"能量", "马力时", "5295591/2"}, // 75 千克力米每秒 × 3600 秒
        {"亮度", "英尺朗伯", "1562500/(145161π)"},
    };
    for (const auto &c : checks) {
        SCOPED_TRACE(std::string(c.Category) + " " + c.Unit);
        // The last unit with that name in the category wins; nullptr means the unit is missing.
        const catalogue::UnitDef *unit = nullptr;
        for (const auto &category : test::ShippedCatalogue().Categories)
            if (category.Name == c.Category)
                for (const auto &u : category.Units)
                    if (u.Name == c.Unit)
                        unit = &u;
        ASSERT_NE(unit, nullptr);
        // The exact definition is compared as text, so an equal value written another way (for
        // example 1e-6 for 1/1000000) would fail.
        EXPECT_EQ(unit->Exact, c.Exact);
    }
}

// Each list starts with what users reach for most: the SI unit, its everyday multiples,
// then 市制, then imperial and US units, then Taiwan and Hong Kong units, then the rare
// ones.
TEST_F(ShippedDatabase, ListsUnitsInTheOrderUsersReachForThem) {
    // Only the relative order of the listed names is checked; other units may sit between them.
    const std::vector<std::pair<std::string, std::vector<std::string>>> orders = {
        {"长度",
         {"米", "千米", "厘米", "毫米", "分米", "市里", "市尺", "市寸", "英里", "英尺", "英寸",
          "台尺", "港尺", "光年"}},
        {"面积",
         {"平方米", "平方千米", "平方厘米", "平方分米", "公顷", "市亩", "平方英尺", "英亩", "坪",
          "靶恩"}},
        {"体积", {"立方米", "升", "毫升", "立方分米", "市升", "美制加仑", "英制加仑"}},
        {"质量", {"千克", "克", "吨", "市斤", "市两", "磅", "盎司", "金衡盎司", "台斤", "港斤"}},
        {"压强", {"帕", "千帕", "兆帕", "巴", "标准大气压", "磅力每平方英寸", "英寸汞柱", "托"}},
        {"能量", {"焦", "千焦", "千瓦时", "马力时", "英热单位", "英制马力时", "尔格"}},
    };
    for (const auto &[category, names] : orders) {
        SCOPED_TRACE(category);
        const CategoryRecord *c = nullptr;
        for (const auto &candidate : categories_)
            if (candidate.Name == category)
                c = &candidate;
        ASSERT_NE(c, nullptr);
        int previous = -1;
        for (const auto &name : names) {
            // Stays -1 for a missing name, which fails the check below even for the first name,
            // since previous starts at -1.
            int position = -1;
            for (std::size_t k = 0; k < c->Units.size(); ++k)
                if (c->Units[k].Name == name)
                    position = static_cast<int>(k);
            EXPECT_GT(position, previous) << name << " comes too early or is missing";
            // Taking the max keeps previous from falling back after a failure: with positions 0
            // and 3 followed by a missing name (-1), the check fails and previous stays 3 for the
            // next name.
            previous = std::max(previous, position);
        }
        EXPECT_EQ(c->Units.front().Name, names.front());
    }
    // The ounce of gold prices sits right under the ounce.
    const UnitRecord *ounce = Unit("质量", "盎司");
    const UnitRecord *troy = Unit("质量", "金衡盎司");
    ASSERT_TRUE(ounce && troy);
    // The troy ounce must take the DWID right after the ounce, with no unit between them in DWID
    // order.
    EXPECT_EQ(troy->Id, ounce->Id + 1);
}

// Every unit of the catalogue of 2026-12-14 is still there, under its name or under an
// alias, with its factor bit for bit, except the two names now given to another unit.
TEST(ShippedCatalogue, KeepsEveryEarlierFactorBitForBit) {
    struct Reassigned {
        const char *Category;
        const char *Name;
        // The unit that now carries the meaning the old name had.
        const char *NowIn; // the unit that carries the earlier meaning now
    };
    const Reassigned reassigned[] = {
        {"质量", "分", "市分"},           // 分 is now the jewellers' 1/100 克拉
        {"能量", "马力时", "英制马力时"}, // 马力时 is now the metric one, as 马力 is
    };
    const auto &catalogue = test::ShippedCatalogue();
    // A unit's own name wins; otherwise the name is accepted only if exactly one unit in the
    // category lists it as an alias, and any other case gives nullptr.
    auto lookup = [&](const std::string &category, const std::string &name) {
        const catalogue::UnitDef *byName = nullptr;
        std::vector<const catalogue::UnitDef *> byAlias;
        for (const auto &c : catalogue.Categories)
            if (c.Name == category)
                for (const auto &u : c.Units) {
                    if (u.Name == name)
                        byName = &u;
                    if (std::find(u.Aliases.begin(), u.Aliases.end(), name) != u.Aliases.end())
                        byAlias.push_back(&u);
                }
        return byName ? byName : byAlias.size() == 1 ? byAlias[0] : nullptr;
    };
    // Each data line holds a category, a name and a factor, separated by tabs; empty lines and
    // lines that start with # are skipped.
    std::ifstream list(METRIVO_FACTOR_LIST);
    ASSERT_TRUE(list) << METRIVO_FACTOR_LIST;
    std::string line;
    int checked = 0;
    while (std::getline(list, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        const auto tab1 = line.find('\t');
        const auto tab2 = line.find('\t', tab1 + 1);
        // A line with fewer than two tabs leaves tab2 at npos and stops the test here.
        ASSERT_NE(tab2, std::string::npos) << line;
        const std::string category = line.substr(0, tab1);
        std::string name = line.substr(tab1 + 1, tab2 - tab1 - 1);
        // strtod parses the factor from the text after the second tab.
        const double earlier = std::strtod(line.c_str() + tab2 + 1, nullptr);
        SCOPED_TRACE(category + " " + name);
        for (const auto &r : reassigned)
            if (category == r.Category && name == r.Name)
                name = r.NowIn;
        const catalogue::UnitDef *unit = lookup(category, name);
        ASSERT_NE(unit, nullptr) << "neither a unit nor the alias of one unit";
        // Exact double equality, so the factor must not drift by even one bit.
        EXPECT_EQ(unit->Factor, earlier) << unit->Name;
        ++checked;
    }
    // The count of data lines pins the list, so a truncated or shortened file fails here.
    EXPECT_EQ(checked, 497);
}

// The units of a category come back in catalogue order even where the engine is free to
// return unordered rows in any order.
TEST(SelectUnits, FollowsTheCatalogueOrder) {
    test::TempDataDir data;
    db::TDMMain dm(data.DataDir());
    dm.Database().Execute("PRAGMA reverse_unordered_selects = ON");
    const auto &catalogue = test::ShippedCatalogue();
    const auto categories = db::ReadCategoryTable(dm);
    ASSERT_EQ(categories.size(), catalogue.Categories.size());
    for (std::size_t i = 0; i < categories.size(); ++i) {
        SCOPED_TRACE(categories[i].Name);
        const auto units = db::SelectUnits(dm, categories[i].Id);
        // The names are compared by position, so the order must match and not just the set of
        // units.
        ASSERT_EQ(units.size(), catalogue.Categories[i].Units.size());
        for (std::size_t k = 0; k < units.size(); ++k)
            EXPECT_EQ(units[k].Name, catalogue.Categories[i].Units[k].Name);
    }
}

// --- Spot checks through the conversion engine -----------------------------------------

TEST(ShippedConversions, GiveWhatAUserExpects) {
    test::TempDataDir data;
    db::TDMMain dm(data.DataDir());
    std::map<std::string, int> categoryIds;
    for (const auto &row : db::ReadCategoryTable(dm))
        categoryIds[row.Name] = row.Id;
    struct Check {
        const char *Category;
        const char *From;
        const char *To;
        const char *Input;
        const char *Result;
    } checks[] = {
        {"长度", "英里", "千米", "1", "1.609344"},
        {"面积", "市亩", "平方米", "1", "666.666666666667"},
        {"质量", "市斤", "市两", "1", "10"},
        {"面积", "坪", "平方米", "1", "3.30578512396694"},
        {"数据存储", "KiB", "字节", "1", "1024"},
        {"字号", "小四", "磅", "1", "12"},
        {"字号", "五号", "像素", "1", "14"},
        {"字号", "初号", "毫米", "1", "14.8166666666667"},
        {"长度", "米", "市尺", "1", "3"},
        {"长度", "市里", "千米", "2", "1"},
        {"长度", "台尺", "厘米", "33", "1000"},
        {"长度", "英尺", "英寸", "1", "12"},
        {"面积", "公顷", "市亩", "1", "15"},
        {"面积", "平方千米", "市亩", "1", "1500"},
        {"面积", "甲", "坪", "1", "2934"},
        {"质量", "千克", "市斤", "1", "2"},
        {"质量", "市担", "千克", "1", "50"},
        {"质量", "台斤", "台两", "1", "16"},
        {"质量", "台斤", "市斤", "1", "1.2"},
        {"质量", "港斤", "港两", "1", "16"},
        {"质量", "磅", "千克", "1", "0.45359237"},
        {"质量", "英担", "美担", "1", "1.12"},
        {"体积", "美制加仑", "升", "1", "3.785411784"},
        {"体积", "英制加仑", "升", "1", "4.54609"},
        {"体积", "桶", "美制加仑", "1", "42"},
        {"体积", "市石", "升", "1", "100"},
        {"时间", "年", "天", "1", "365.2425"},
        {"时间", "时辰", "分钟", "1", "120"},
        {"速度", "千米每小时", "米每秒", "36", "10"},
        {"压强", "标准大气压", "千帕", "1", "101.325"},
        {"能量", "千瓦时", "兆焦", "1", "3.6"},
        {"能量", "千卡", "千焦", "1", "4.1868"},
        {"功率", "马力", "千瓦", "1", "0.73549875"},
        {"角度", "圈", "度", "1", "360"},
        {"角度", "度", "角秒", "1", "3600"},
        {"数据存储", "GiB", "MB", "1", "1073.741824"},
        {"数据存储", "字节", "比特", "1", "8"},
        {"数据传输速率", "兆比特每秒", "KB/s", "100", "12500"},
        {"电荷", "安时", "毫安时", "1", "1000"},
        {"放射性活度", "居里", "吉贝可", "1", "37"},
        // The second edition: new categories and the units users missed.
        {"线密度", "特克斯", "克每千米", "1", "1"},
        {"线密度", "千特克斯", "特克斯", "1", "1000"},
        {"磁场强度", "奥斯特", "安每米", "1", "79.5774715459477"},
        {"照射量", "伦琴", "毫库每千克", "1", "0.258"},
        {"照射量", "库每千克", "伦琴", "1", "3875.96899224806"},
        {"能量", "吨TNT当量", "焦", "1", "4184000000"},
        {"能量", "百万吨TNT当量", "吨TNT当量", "1", "1000000"},
        {"长度", "机架单位", "毫米", "1", "44.45"},
        {"质量", "金衡盎司", "克", "1", "31.1034768"},
        {"质量", "分", "克拉", "100", "1"},
        {"质量", "市分", "克", "1", "0.5"},
        {"质量", "公担", "千克", "1", "100"},
        // 马力时 matches 马力: one 马力 for one hour.
        {"能量", "马力时", "千瓦时", "1", "0.73549875"},
        {"能量", "英制马力时", "千焦", "1", "2684.51953769617"},
        {"压强", "厘米水柱", "帕", "1", "98.0665"},
        {"压强", "毫托", "托", "1000", "1"},
        {"压强", "厘米汞柱", "毫米汞柱", "1", "10"},
        {"能量", "吉瓦时", "千瓦时", "1", "1000000"},
        {"体积流量", "升每小时", "毫升每小时", "1", "1000"},
        {"时间", "千年", "十年", "1", "100"},
        {"亮度", "英尺朗伯", "坎每平方米", "1", "3.42625909963539"},
        {"亮度", "熙提", "尼特", "1", "10000"},
        {"磁通量", "麦克斯韦", "微韦", "1", "0.01"},
        {"电感", "毫亨", "微亨", "1", "1000"},
        {"电导", "姆欧", "毫西", "1", "1000"},
        {"光通量", "千流", "流", "1", "1000"},
    };
    for (const auto &c : checks) {
        SCOPED_TRACE(std::string(c.Input) + " " + c.From + " -> " + c.To);
        ASSERT_TRUE(categoryIds.count(c.Category));
        // Each check uses a fresh engine loaded with only its category's units, so the indexes
        // below are positions in that list.
        ConversionEngine engine;
        engine.SetUnits(db::SelectUnits(dm, categoryIds[c.Category]));
        int from = -1, to = -1;
        for (std::size_t i = 0; i < engine.Units.size(); ++i) {
            if (engine.Units[i].Name == c.From)
                from = static_cast<int>(i);
            if (engine.Units[i].Name == c.To)
                to = static_cast<int>(i);
        }
        ASSERT_GE(from, 0);
        ASSERT_GE(to, 0);
        // The engine's formatted text is compared exactly; results show at most 15 significant
        // digits, for example 1 市亩 gives 666.666666666667.
        EXPECT_EQ(engine.Calculate(c.Input, from, to), c.Result);
    }
}

// --- The build tool ---------------------------------------------------------------------

namespace {

struct ToolRun {
    int ExitCode = -1;
    std::string Errors;
};

// Runs the build tool with the catalogue path and the data directory, and waits up to 60 seconds;
// a crash is reported as exit code -1, and standard error is kept for matching.
ToolRun RunMkunitdb(const fs::path &catalogue, const fs::path &dataDir) {
    QProcess tool;
    tool.start(QStringLiteral(METRIVO_MKUNITDB), {QString::fromStdString(catalogue.string()),
                                                  QString::fromStdString(dataDir.string())});
    EXPECT_TRUE(tool.waitForFinished(60000));
    return {tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1,
            tool.readAllStandardError().toStdString()};
}

} // namespace

TEST(Mkunitdb, RefusesABadCatalogueAndLeavesTheDatabaseAlone) {
    QTemporaryDir dir;
    const fs::path root = dir.path().toStdString();
    const fs::path dataDir = root / "data";
    fs::create_directories(dataDir);
    // A database from an earlier good build must survive a refused one.
    const fs::path earlier = db::TDMMain::DatabaseFile(dataDir);
    // This file stands in the database's place from an earlier good build; each refused run must
    // leave its single word unchanged.
    std::ofstream(earlier) << "earlier";
    const fs::path bad = root / "bad.catalogue";
    std::ofstream(bad) << "version: 2026-12-14\n[长度]\n米 = 1 米 | SI\n千米 = 1000 米 | SI\n"
                          "千米 = 1000 米 | SI\n";

    const struct {
        const char *What;
        fs::path Catalogue;
        const char *Message;
    } cases[] = {
        {"duplicate name", bad, "line 5: duplicate name in category 长度: 千米"},
        {"missing file", root / "missing.catalogue", "cannot read the catalogue"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        const ToolRun run = RunMkunitdb(c.Catalogue, dataDir);
        EXPECT_NE(run.ExitCode, 0);
        EXPECT_NE(run.Errors.find(c.Message), std::string::npos) << run.Errors;
        std::ifstream in(earlier);
        std::string content;
        in >> content;
        EXPECT_EQ(content, "earlier");
        // A refused build must leave no data.building path beside the data directory.
        EXPECT_FALSE(fs::exists(root / "data.building"));
    }
}

TEST(Mkunitdb, BuildsADatabaseFromAGoodCatalogue) {
    QTemporaryDir dir;
    const fs::path root = dir.path().toStdString();
    const fs::path good = root / "good.catalogue";
    // 英尺 is defined through 英寸, which appears only on the next line, so the build must resolve a
    // reference to a unit defined later.
    std::ofstream(good) << "version: 2030-01-02\n[长度]\n米 = 1 米 | SI\n英尺 = 12 英寸 | x\n"
                           "英寸 = 0.0254 米 | x\n";
    const ToolRun run = RunMkunitdb(good, root / "data");
    ASSERT_EQ(run.ExitCode, 0) << run.Errors;
    db::TDMMain dm(root / "data");
    EXPECT_EQ(db::SelectDataVersion(dm), "2030-01-02");
    const auto categories = db::ReadCategoryTable(dm);
    ASSERT_EQ(categories.size(), 1u);
    const auto units = db::SelectUnits(dm, categories[0].Id);
    ASSERT_EQ(units.size(), 3u);
    // Units keep file order (米, 英尺, 英寸), so index 1 is 英尺, and its factor resolves to 12 × 0.0254
    // = 0.3048.
    EXPECT_EQ(units[1].Name, "英尺");
    EXPECT_EQ(units[1].FactorText(), "0.3048");
}
