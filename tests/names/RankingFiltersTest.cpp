// The ranking passes over names whose bytes or pinyin letters cannot match the text without
// looking at them; it must still find every unit the plain search finds (names and aliases
// by LIKE, pinyin while typing, Traditional characters), and nothing more.

#include "LoadNameIndex.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <set>

using namespace metrivo;

namespace {

// Builds the index from a fresh temporary data directory, once per process. dm and dir end with
// the lambda while the index lives on, so everything the tests use must be in the loaded index.
const names::NameIndex &ShippedIndex() {
    static const std::unique_ptr<names::NameIndex> index = [] {
        test::TempDataDir dir;
        db::TDMMain dm(dir.DataDir());
        return names::LoadNameIndex(dm);
    }();
    return *index;
}

struct Query {
    const char *row;
    const char *text;
};

void PrintTo(const Query &query, std::ostream *out) {
    *out << query.row;
}

// Each row name becomes the test name through the lambda at INSTANTIATE_TEST_SUITE_P, so it must
// be unique and made only of letters, digits or underscores. The texts aim at the filters: single
// letters, u and v for ü, initials, case, symbols, wildcards, Traditional characters.
const Query kQueries[] = {
    {"OneLetterEverywhere", "s"},
    {"OneLetterU", "u"},
    {"OneLetterV", "v"},
    {"TypedUForSpeltV", "lu"},
    {"SpeltV", "lv"},
    {"Initials", "qm"},
    {"InitialsOfAlias", "gl"},
    {"FullPinyinAcrossSyllables", "qianm"},
    {"PinyinWithBlank", "qian m"},
    {"UpperCasePinyin", "QM"},
    {"Chinese", "米"},
    {"ChineseTwo", "平方"},
    {"Symbol", "km"},
    {"SymbolUpper", "KM"},
    {"Digit", "2"},
    {"Percent", "%"},
    {"Underscore", "_米"},
    {"Traditional", "千瓦時"},
    {"Slash", "/"},
};

// Both overloads reduce the hits to a set of unit positions, so the comparison ignores rank order
// and counts a unit with several matches once.
std::set<std::size_t> Units(const std::vector<names::RankedHit> &hits) {
    std::set<std::size_t> units;
    for (const auto &hit : hits)
        units.insert(hit.Index);
    return units;
}

std::set<std::size_t> Units(const std::vector<names::Hit> &hits) {
    std::set<std::size_t> units;
    for (const auto &hit : hits)
        units.insert(hit.Index);
    return units;
}

class RankingFiltersTest : public ::testing::TestWithParam<Query> {};

// Compares the ranking with the plain AnyPart search. A unit missing from the ranking means a
// filter skipped a real match, and an extra one means the ranking finds more than the search.
TEST_P(RankingFiltersTest, RanksEveryUnitTheSearchFinds) {
    const names::NameIndex &index = ShippedIndex();
    const std::string text = GetParam().text;
    EXPECT_EQ(Units(index.RankUnits(text)),
              Units(index.SearchUnits(text, names::MatchMode::AnyPart)));
}

TEST_P(RankingFiltersTest, RanksEveryCategoryTheSearchFinds) {
    const names::NameIndex &index = ShippedIndex();
    const std::string text = GetParam().text;
    EXPECT_EQ(Units(index.RankCategories(text)),
              Units(index.SearchCategories(text, names::MatchMode::AnyPart)));
}

INSTANTIATE_TEST_SUITE_P(Rows, RankingFiltersTest, ::testing::ValuesIn(kQueries),
                         [](const auto &info) { return std::string(info.param.row); });

} // namespace
