/*
 * Tests NameIndex on a small fixed catalogue of ten units, five categories and a few aliases. It
 * covers SearchUnits by LIKE mode with name, pinyin, alias and Traditional matches,
 * SearchCategories, ResolveUnit for exact naming, and AliasesOf. Each hit is rendered as
 * "name[kind:alias]", so the table rows compare readable strings. The table tests derive from the
 * fixture so that they share its index.
 */
#include "NameIndex.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace metrivo::names;

namespace {

// 长度: 米 千米 (公里) 厘米; 速度: 米/秒; 质量: 千克 (公斤) 市斤 (斤) 市两 (两) 分;
// 面积: 分; 能量: 千瓦时 (度)
class NameIndexTest : public ::testing::Test {
protected:
    // Units are {id, name, category id, category name}, categories are {id, name}, and aliases are
    // {unit id, alias}. The alias list includes a repeat, an alias for id 99 (which has no unit)
    // and an empty alias.
    NameIndex index{{{1, "米", 10, "长度"},
                     {2, "千米", 10, "长度"},
                     {3, "厘米", 10, "长度"},
                     {4, "米/秒", 11, "速度"},
                     {5, "千克", 12, "质量"},
                     {6, "市斤", 12, "质量"},
                     {7, "市两", 12, "质量"},
                     {8, "分", 12, "质量"},
                     {9, "分", 13, "面积"},
                     {10, "千瓦时", 14, "能量"}},
                    {{10, "长度"}, {11, "速度"}, {12, "质量"}, {13, "面积"}, {14, "能量"}},
                    {{2, "公里"},
                     {5, "公斤"},
                     {6, "斤"},
                     {7, "两"},
                     {10, "度"},
                     {2, "公里"},  // twice: kept once
                     {99, "无主"}, // no such unit: left out
                     {5, ""}}};

    // "name[kind:alias]" per hit, for readable failures.
    std::vector<std::string> Lines(const std::vector<Hit> &hits, bool categories = false) const {
        std::vector<std::string> lines;
        for (const Hit &hit : hits) {
            std::string line =
                categories ? index.Categories()[hit.Index].Name : index.Units()[hit.Index].Name;
            // This array is indexed by the MatchKind value cast to int, so its order must follow
            // the order of MatchKind's enumerators.
            const char *kinds[] = {"name", "pinyin", "alias", "traditional"};
            line += std::string("[") + kinds[static_cast<int>(hit.Kind)];
            if (!hit.Alias.empty())
                line += ":" + hit.Alias;
            lines.push_back(line + "]");
        }
        return lines;
    }
    using Lines_t = std::vector<std::string>;
};

// AliasesOf takes a position in Units(), not an id: position 1 is 千米 (id 2) and position 4 is 千克
// (id 5). 千克 lists only 公斤, so the empty alias given for id 5 is not listed, and 米 at position 0
// has none.
TEST_F(NameIndexTest, KeepsEachAliasOnceAndOnlyForKnownUnits) {
    EXPECT_EQ(index.AliasesOf(1), Lines_t{"公里"});
    EXPECT_EQ(index.AliasesOf(4), Lines_t{"公斤"});
    EXPECT_TRUE(index.AliasesOf(0).empty());
}

struct SearchRow {
    const char *what;
    const char *text;
    MatchMode mode;
    std::vector<std::string> lines;
};

// Failures and test names show what the row guards.
void PrintTo(const SearchRow &row, std::ostream *out) {
    *out << row.what;
}

// A unit appears once, under its first kind of match. 市斤 matches "斤" by name and also by its alias
// 斤, yet it is listed once as [name], ahead of 千克, which is found through 公斤. "_米" from the start
// takes one character before 米, so 千米 and 厘米 match but 米/秒 does not.
const SearchRow kSearchRows[] = {
    {"names first, then aliases",
     "米",
     MatchMode::AnyPart,
     {"米[name]", "千米[name]", "厘米[name]", "米/秒[name]"}},
    {"start of name", "米", MatchMode::StartOfName, {"米[name]", "米/秒[name]"}},
    {"pinyin initials", "qm", MatchMode::StartOfName, {"千米[pinyin]"}},
    {"pinyin then alias pinyin", "gl", MatchMode::StartOfName, {"千米[alias:公里]"}},
    {"alias text", "斤", MatchMode::AnyPart, {"市斤[name]", "千克[alias:公斤]"}},
    {"alias of a single character", "度", MatchMode::StartOfName, {"千瓦时[alias:度]"}},
    {"traditional name", "千瓦時", MatchMode::AnyPart, {"千瓦时[traditional]"}},
    {"traditional alias", "兩", MatchMode::StartOfName, {"市两[traditional:两]"}},
    {"same name in two categories", "分", MatchMode::StartOfName, {"分[name]", "分[name]"}},
    {"wildcards", "_米", MatchMode::StartOfName, {"千米[name]", "厘米[name]"}},
    {"blank finds nothing", "  ", MatchMode::AnyPart, {}},
    {"unknown finds nothing", "xyz", MatchMode::AnyPart, {}},
};

class SearchTest : public NameIndexTest, public ::testing::WithParamInterface<SearchRow> {};

TEST_P(SearchTest, ListsEachUnitOnceInOrderOfKind) {
    const SearchRow &row = GetParam();
    EXPECT_EQ(Lines(index.SearchUnits(row.text, row.mode)), row.lines) << row.what;
}

INSTANTIATE_TEST_SUITE_P(Rows, SearchTest, ::testing::ValuesIn(kSearchRows));

// With name matches left to the caller, 市斤 now comes through its alias 斤. "米" has no alias that
// contains it, so nothing is left.
TEST_F(NameIndexTest, LeavesOutNameMatchesTheCallerListedAlready) {
    EXPECT_EQ(Lines(index.SearchUnits("斤", MatchMode::AnyPart, LikeNames::AlreadyListed)),
              (Lines_t{"千克[alias:公斤]", "市斤[alias:斤]"}));
    EXPECT_TRUE(index.SearchUnits("米", MatchMode::AnyPart, LikeNames::AlreadyListed).empty());
}

// "cd" is the initials of chang du. "度" in any part finds both 长度 and 速度, in category order. 長 is
// found through its simplified form 长.
TEST_F(NameIndexTest, SearchesCategoriesByNamePinyinAndTraditional) {
    EXPECT_EQ(Lines(index.SearchCategories("cd", MatchMode::StartOfName), true),
              Lines_t{"长度[pinyin]"});
    EXPECT_EQ(Lines(index.SearchCategories("度", MatchMode::AnyPart), true),
              (Lines_t{"长度[name]", "速度[name]"}));
    EXPECT_EQ(Lines(index.SearchCategories("長", MatchMode::StartOfName), true),
              Lines_t{"长度[traditional]"});
}

struct ResolveRow {
    const char *what;
    const char *text;
    std::vector<std::string> lines;
};

// Failures and test names show what the row guards.
void PrintTo(const ResolveRow &row, std::ostream *out) {
    *out << row.what;
}

// Resolving needs the whole text: "千" and "qia" are only parts, so they name nothing. Blanks
// around the text are ignored, and a name wins over an alias with the same text.
const ResolveRow kResolveRows[] = {
    {"exact name", "千米", {"千米[name]"}},
    {"blanks around", " 千米 ", {"千米[name]"}},
    {"name before alias", "米", {"米[name]"}},
    {"alias", "公里", {"千米[alias:公里]"}},
    {"traditional", "千瓦時", {"千瓦时[traditional]"}},
    {"traditional alias", "兩", {"市两[traditional:两]"}},
    {"pinyin initials", "qm", {"千米[pinyin]"}},
    {"pinyin of an alias", "gongli", {"千米[alias:公里]"}},
    {"half a syllable names nothing", "qia", {}},
    {"ambiguous name", "分", {"分[name]", "分[name]"}},
    {"part of a name names nothing", "千", {}},
    {"blank", " ", {}},
};

class ResolveTest : public NameIndexTest, public ::testing::WithParamInterface<ResolveRow> {};

TEST_P(ResolveTest, NamesUnitsOutright) {
    const ResolveRow &row = GetParam();
    EXPECT_EQ(Lines(index.ResolveUnit(row.text)), row.lines) << row.what;
}

INSTANTIATE_TEST_SUITE_P(Rows, ResolveTest, ::testing::ValuesIn(kResolveRows));

// The two 分 units come back in the order of Units(): 质量 first, then 面积.
TEST_F(NameIndexTest, AmbiguousNameTellsTheCategories) {
    const auto hits = index.ResolveUnit("分");
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(index.Units()[hits[0].Index].CategoryName, "质量");
    EXPECT_EQ(index.Units()[hits[1].Index].CategoryName, "面积");
}

} // namespace

// A user's unit "a a a ... a" is named outright by its run of initials, and a run that
// names it not is refused at once (trying every split of the run took minutes).
TEST(NameIndexLongNames, UnitOfManyOneLetterSyllablesAnswersAtOnce) {
    constexpr std::size_t kSyllables = 32;
    std::string name = "a";
    for (std::size_t i = 1; i < kSyllables; ++i)
        name += " a";
    // The 32-syllable name stands beside 米 in one category, with no aliases, so only its pinyin
    // can name it.
    const NameIndex index({{1, name, 10, "长度"}, {2, "米", 10, "长度"}}, {{10, "长度"}}, {});
    const auto started = std::chrono::steady_clock::now();
    // Thirty-two a's cover every syllable, so the unit is named by pinyin. Thirty-one a's leave a
    // syllable over, and a trailing b fits no syllable, so both must come back empty at once.
    const auto named = index.ResolveUnit(std::string(kSyllables, 'a'));
    ASSERT_EQ(named.size(), 1u);
    EXPECT_EQ(named.front().Index, 0u);
    EXPECT_EQ(named.front().Kind, MatchKind::Pinyin);
    EXPECT_TRUE(index.ResolveUnit(std::string(kSyllables - 1, 'a')).empty());
    EXPECT_TRUE(index.ResolveUnit(std::string(kSyllables - 1, 'a') + "b").empty());
    // Generous for a loaded machine: the lookups take microseconds.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
}
