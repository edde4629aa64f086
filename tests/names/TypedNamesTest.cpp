// Names as people type them, on the shipped unit database: what a typed name resolves to
// (letter case where it means something, everyday words, ambiguous words answered with
// every reading), and which unit a search lists first.

#include "LoadNameIndex.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace metrivo;

namespace {

// Every test in this file asks the same index, so it is read once from a fresh copy of the shipped
// database in a temporary directory. The lambda's directory and data module go out of scope when
// it returns, and only the returned index is kept.
const names::NameIndex &ShippedIndex() {
    static const std::unique_ptr<names::NameIndex> index = [] {
        test::TempDataDir dir;
        db::TDMMain dm(dir.DataDir());
        return names::LoadNameIndex(dm);
    }();
    return *index;
}

// Turns a position in Units() into the text the tables below list. For example, the unit 千米 in
// category 长度 gives "千米（长度）", with full-width brackets so that it matches the rows character for
// character.
std::string Line(std::size_t unit) {
    const names::UnitEntry &entry = ShippedIndex().Units()[unit];
    return entry.Name + "（" + entry.CategoryName + "）";
}

struct Typed {
    const char *what;
    const char *text;
    // Compared whole with EXPECT_EQ, so every unit the text resolves to must be listed, in the
    // same order. A missing or extra unit fails the row.
    std::vector<std::string> units; // "unit（category）", in database order
};

// googletest finds this overload by argument lookup beside Typed and prints only the row's
// description as the parameter, not its raw fields.
void PrintTo(const Typed &row, std::ostream *out) {
    *out << row.what;
}

// Rows that expect several units, such as "mpa", "度", "gal" and "分", check that an ambiguous text
// is answered with every reading rather than with one guess.
const Typed kTyped[] = {
    {"symbol of mega", "MPa", {"兆帕（压强）"}},
    {"symbol of milli", "mPa", {"毫帕（压强）"}},
    {"megawatt", "MW", {"兆瓦（功率）"}},
    {"milliwatt", "mW", {"毫瓦（功率）"}},
    {"megahertz", "MHz", {"兆赫（频率）"}},
    {"millihertz", "mHz", {"毫赫（频率）"}},
    {"megavolt", "MV", {"兆伏（电压）"}},
    {"millivolt", "mV", {"毫伏（电压）"}},
    {"megohm", "MΩ", {"兆欧（电阻）"}},
    {"milliohm", "mΩ", {"毫欧（电阻）"}},
    {"meganewton", "MN", {"兆牛（力）"}},
    {"millinewton", "mN", {"毫牛（力）"}},
    {"millisecond", "ms", {"毫秒（时间）"}},
    {"millisiemens", "mS", {"毫西（电导）"}},
    {"upper case where nothing else is meant", "KG", {"千克（质量）"}},
    {"mixed case where nothing else is meant", "Km", {"千米（长度）"}},
    {"a fold that meets two units names both", "mpa", {"兆帕（压强）", "毫帕（压强）"}},
    {"square metre, everyday", "平米", {"平方米（面积）"}},
    {"square metre, one character", "㎡", {"平方米（面积）"}},
    {"square metre, superscript", "m²", {"平方米（面积）"}},
    {"cubic metre, plain digit", "m3", {"立方米（体积）"}},
    {"cubic metre, superscript", "m³", {"立方米（体积）"}},
    {"kilometre, one character", "㎞", {"千米（长度）"}},
    {"kilogram, one character", "㎏", {"千克（质量）"}},
    {"kilowatt hour, on the bill", "度电", {"千瓦时（能量）"}},
    {"kilowatt hour, spelt out", "千瓦小时", {"千瓦时（能量）"}},
    {"kilowatt hour, symbol", "kW·h", {"千瓦时（能量）"}},
    {"degree: angle and energy", "度", {"千瓦时（能量）", "度（角度）"}},
    {"atmosphere", "大气压", {"标准大气压（压强）"}},
    {"knot, spelt out", "海里每小时", {"节（速度）"}},
    {"feet", "feet", {"英尺（长度）"}},
    {"inch", "inch", {"英寸（长度）"}},
    {"mile", "mile", {"英里（长度）"}},
    {"pound", "pound", {"磅（质量）"}},
    {"ounce", "ounce", {"盎司（质量）"}},
    {"mile, Hong Kong", "哩", {"英里（长度）"}},
    {"nautical mile, Hong Kong", "浬", {"海里（长度）"}},
    {"ounce, Hong Kong", "安士", {"盎司（质量）"}},
    {"revolutions per minute", "r/min", {"转每分（频率）"}},
    {"revolutions per minute, Chinese", "转/分", {"转每分（频率）"}},
    {"kilometres per hour", "公里/小时", {"千米每小时（速度）"}},
    {"kilometres per hour, symbol", "km/h", {"千米每小时（速度）"}},
    {"metres per second", "米/秒", {"米每秒（速度）"}},
    {"kilogram-force per square centimetre", "kgf/cm2", {"千克力每平方厘米（压强）"}},
    {"kilogram-force per square centimetre, superscript", "kgf/cm²", {"千克力每平方厘米（压强）"}},
    {"gram, Taiwan", "公克", {"克（质量）"}},
    {"square metre, Taiwan", "平方公尺", {"平方米（面积）"}},
    {"foot, Hong Kong", "呎", {"英尺（长度）"}},
    {"inch, Hong Kong", "吋", {"英寸（长度）"}},
    {"foot, Hong Kong variant", "英呎", {"英尺（长度）"}},
    {"pounds", "lbs", {"磅（质量）"}},
    {"gallon: US or imperial", "gal", {"美制加仑（体积）", "英制加仑（体积）"}},
    {"gallon in Chinese: US or imperial", "加仑", {"美制加仑（体积）", "英制加仑（体积）"}},
    {"gallon spelt out: US or imperial", "gallon", {"美制加仑（体积）", "英制加仑（体积）"}},
    {"the gal of acceleration by its symbol", "Gal", {"伽（加速度）"}},
    {"full-width letters", "ｋｍ", {"千米（长度）"}},
    {"full-width letters keep their case", "ＭＰａ", {"兆帕（压强）"}},
    {"full-width letters and digit", "ｍ３", {"立方米（体积）"}},
    {"a name of one category, an alias of others",
     "分",
     {"市分（长度）", "市分（面积）", "分（质量）", "分钟（时间）", "角分（角度）"}},
};

class TypedNameTest : public ::testing::TestWithParam<Typed> {};

TEST_P(TypedNameTest, ResolvesToTheUnitsMeant) {
    const Typed &row = GetParam();
    std::vector<std::string> units;
    // Each hit's Index is a position in ShippedIndex().Units(), which Line turns into the row
    // form.
    for (const names::Hit &hit : ShippedIndex().ResolveUnit(row.text))
        units.push_back(Line(hit.Index));
    EXPECT_EQ(units, row.units) << row.text;
}

INSTANTIATE_TEST_SUITE_P(Shipped, TypedNameTest, ::testing::ValuesIn(kTyped));

struct Ranked {
    const char *what;
    const char *text;
    // Only this many leading hits are checked. Any later hits, for example the rest of the units
    // containing "米", may come in any order.
    std::vector<std::string> first; // the first hits, in order
};

void PrintTo(const Ranked &row, std::ostream *out) {
    *out << row.what;
}

// Each row states a ranking rule through the first hits alone. For example, "mW" must list 毫瓦
// before 兆瓦 because the case as typed ranks above the case-folded match.
const Ranked kRanked[] = {
    {"symbol before pinyin initials", "km", {"千米（长度）"}},
    {"imperial horsepower by its symbol", "hp", {"英制马力（功率）"}},
    {"bare market unit", "亩", {"市亩（面积）"}},
    {"both gallons before the gal",
     "gal",
     {"美制加仑（体积）", "英制加仑（体积）", "伽（加速度）"}},
    {"ounce", "oz", {"盎司（质量）"}},
    {"foot", "ft", {"英尺（长度）"}},
    {"pounds per square inch", "psi", {"磅力每平方英寸（压强）"}},
    {"a name in two categories, in catalogue order", "厘米", {"厘米（长度）", "厘米（字号）"}},
    {"exact name before names beginning with it", "米", {"米（长度）", "米每秒（速度）"}},
    {"case as typed before the fold", "mW", {"毫瓦（功率）", "兆瓦（功率）"}},
    {"name prefix before alias prefix", "千瓦", {"千瓦（功率）", "千瓦时（能量）"}},
    {"full pinyin before initials", "qianmi", {"千米（长度）"}},
    {"Traditional characters read as Simplified", "千瓦時", {"千瓦时（能量）"}},
    {"full-width letters as their ASCII", "ｋｍ", {"千米（长度）"}},
    {"full-width letters keep their case", "ｍＷ", {"毫瓦（功率）", "兆瓦（功率）"}},
};

class RankingTest : public ::testing::TestWithParam<Ranked> {};

TEST_P(RankingTest, ListsTheUnitMeantFirst) {
    const Ranked &row = GetParam();
    const auto hits = ShippedIndex().RankUnits(row.text);
    std::vector<std::string> first;
    // Stops at the shorter of the two lists. If the search gives fewer hits than the row names,
    // the vectors differ in size and the row fails.
    for (std::size_t i = 0; i < hits.size() && i < row.first.size(); ++i)
        first.push_back(Line(hits[i].Index));
    EXPECT_EQ(first, row.first) << row.text;
}

// The list the windows show, ranked as it is fetched, begins the same.
TEST_P(RankingTest, ListsTheUnitMeantFirstWhenRankedAsListed) {
    const Ranked &row = GetParam();
    // Ranks incrementally, the way a search list fetches its rows, rather than all at once through
    // RankUnits.
    names::UnitRanking ranking(ShippedIndex(), row.text);
    std::vector<names::RankedHit> hits;
    // Asks for just as many hits as the row lists, so the first batch must already come in final
    // order.
    ranking.Next(hits, row.first.size());
    std::vector<std::string> first;
    for (const names::RankedHit &hit : hits)
        first.push_back(Line(hit.Index));
    EXPECT_EQ(first, row.first) << row.text;
}

INSTANTIATE_TEST_SUITE_P(Shipped, RankingTest, ::testing::ValuesIn(kRanked));

// Each way of matching on a small index, so that one rank is not hidden by another.
TEST(RankingOrder, FollowsHowTheTextMatched) {
    // Each unit row is id, name, category id and category name, all in the one category 甲. The
    // aliases are given by unit id: unit 6 gets "abcd", which is only an alias prefix of "ab", and
    // unit 8 gets "ab", which is an exact alias.
    const names::NameIndex index({{1, "abx", 1, "甲"},   // name prefix
                                  {2, "米ab", 1, "甲"},  // substring
                                  {3, "abc", 1, "甲"},   // name prefix
                                  {4, "安北", 1, "甲"},  // pinyin initials a b
                                  {5, "Ab", 1, "甲"},    // folded name
                                  {6, "丙", 1, "甲"},    // alias prefix
                                  {7, "ab", 1, "甲"},    // exact name
                                  {8, "丁", 1, "甲"},    // exact alias
                                  {9, "阿波", 1, "甲"}}, // full pinyin: a bo
                                 {{1, "甲"}}, {{6, "abcd"}, {8, "ab"}});
    std::vector<std::string> names;
    std::vector<names::Rank> ranks;
    // Level records which kind of match placed each hit, so the order and the reason for it are
    // checked separately.
    for (const names::RankedHit &hit : index.RankUnits("ab")) {
        names.push_back(index.Units()[hit.Index].Name);
        ranks.push_back(hit.Level);
    }
    using R = names::Rank;
    // Within one rank, hits keep the index order. "abx" (id 1) precedes "abc" (id 3) although
    // "abc" sorts first alphabetically, and the substring match "米ab" comes last of all.
    EXPECT_EQ(names, (std::vector<std::string>{"ab", "丁", "Ab", "abx", "abc", "丙", "阿波", "安北",
                                               "米ab"}));
    EXPECT_EQ(ranks,
              (std::vector<R>{R::ExactName, R::ExactAlias, R::Folded, R::NamePrefix, R::NamePrefix,
                              R::AliasPrefix, R::FullPinyin, R::PinyinInitials, R::Substring}));
}

} // namespace
