/*
 * Tests the pinyin layer. PinyinText reads unit names aloud, choosing the reading a unit name uses
 * for characters with several readings. PinyinQuery matches typed letters against the syllables
 * PinyinSyllables gives, either as a prefix while typing or as a whole that covers every syllable,
 * and must try each way of splitting the letters without blowing up on long names. ToSimplified
 * maps Traditional characters to simplified ones.
 */
#include "Pinyin.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace metrivo::names;

namespace {

struct ReadingRow {
    const char *what;
    const char *name;
    const char *pinyin;
};

// Failures and test names show what the row guards.
void PrintTo(const ReadingRow &row, std::ostream *out) {
    *out << row.what;
}

// 长 reads chang, 石 reads dan in 市石 but shi in 英石, and 合 reads ge. ü is written v, a run of Latin
// letters is kept as one lower-case syllable, and punctuation only separates syllables, so "/"
// alone reads as "".
const ReadingRow kReadingRows[] = {
    {"plain characters", "千米", "qian mi"},
    {"long, not elder", "长度", "chang du"},
    {"grain measure", "市石", "shi dan"},
    {"the stone stays rock", "英石", "ying shi"},
    {"a tenth of a sheng", "市合", "shi ge"},
    {"gamma", "伽马", "ga ma"},
    {"the gal", "毫伽", "hao jia"},
    {"u umlaut as v", "功率", "gong lv"},
    {"Latin run is one syllable", "平方km", "ping fang km"},
    {"punctuation separates", "米/秒", "mi miao"},
    {"full-width brackets separate", "分（台湾）", "fen tai wan"},
    {"Latin only", "KiB/s", "kib s"},
    {"nothing readable", "/", ""},
};

class ReadingTest : public ::testing::TestWithParam<ReadingRow> {};

TEST_P(ReadingTest, ReadsTheNameAsUnitNamesAreRead) {
    const ReadingRow &row = GetParam();
    EXPECT_EQ(PinyinText(row.name), row.pinyin) << row.what;
}

INSTANTIATE_TEST_SUITE_P(Rows, ReadingTest, ::testing::ValuesIn(kReadingRows));

// typing holds for letters that could be the start of typing the name; whole needs every syllable
// named. For example, "q" against 千米 is typing but not whole.
struct TypingRow {
    const char *what;
    const char *typed;
    const char *name;
    MatchMode mode;
    bool typing; // MatchesTyping
    bool whole;  // MatchesWhole
};

// Failures and test names show what the row guards.
void PrintTo(const TypingRow &row, std::ostream *out) {
    *out << row.what;
}

constexpr auto kAny = MatchMode::AnyPart;
constexpr auto kStart = MatchMode::StartOfName;

// A syllable may be typed in full or as its initial, including two-letter ones such as sh.
// Syllables may be separated by a blank or an apostrophe, but a blank may not fall inside a
// syllable. kStart must begin at the first syllable, while kAny may begin at a later one.
const TypingRow kTypingRows[] = {
    {"initials", "qm", "千米", kStart, true, true},
    {"whole syllables", "qianmi", "千米", kStart, true, true},
    {"blank between syllables", "qian mi", "千米", kStart, true, true},
    {"apostrophe between syllables", "qian'mi", "千米", kStart, true, true},
    {"upper case", "QianMi", "千米", kStart, true, true},
    {"syllable and initial", "qianm", "千米", kStart, true, true},
    {"half a syllable while typing", "qia", "千米", kStart, true, false},
    {"not all syllables named", "q", "千米", kStart, true, false},
    {"second syllable refused at start", "mi", "千米", kStart, false, false},
    {"second syllable found in any part", "mi", "千米", kAny, true, false},
    {"blank inside a syllable", "qi an", "千米", kAny, false, false},
    {"letters not in order", "mq", "千米", kAny, false, false},
    {"market jin", "sj", "市斤", kStart, true, true},
    {"two-letter initial", "shj", "市斤", kStart, true, true},
    {"chang of length", "cd", "长度", kStart, true, true},
    {"zhang of length refused", "zd", "长度", kStart, false, false},
    {"u for the umlaut", "gonglu", "功率", kStart, true, true},
    {"v for the umlaut", "gl", "功率", kStart, true, true},
    {"digits are no pinyin", "q1", "千米", kAny, false, false},
    {"Chinese is no pinyin", "千", "千米", kAny, false, false},
    {"blanks only are no pinyin", "  ", "千米", kAny, false, false},
    {"Latin syllable", "pfkm", "平方km", kStart, true, true},
};

class TypingTest : public ::testing::TestWithParam<TypingRow> {};

TEST_P(TypingTest, MatchesAtSyllableBoundaries) {
    const TypingRow &row = GetParam();
    const PinyinQuery query(row.typed);
    const auto syllables = PinyinSyllables(row.name);
    EXPECT_EQ(query.MatchesTyping(syllables, row.mode), row.typing) << row.what;
    EXPECT_EQ(query.MatchesWhole(syllables), row.whole) << row.what;
}

INSTANTIATE_TEST_SUITE_P(Rows, TypingTest, ::testing::ValuesIn(kTypingRows));

struct SplitRow {
    const char *what;
    std::vector<std::string> syllables;
    const char *typed;
    MatchMode mode;
    bool typing;
    bool whole;
};

void PrintTo(const SplitRow &row, std::ostream *out) {
    *out << row.what;
}

// Syllables whose spellings overlap: the first way to split the letters is not always the
// one that matches.
const SplitRow kSplitRows[] = {
    {"shorter first syllable", {"ab", "bc"}, "abc", kStart, true, true},
    {"longer first syllable", {"abx", "cd"}, "abc", kStart, true, false},
    {"initial or whole", {"shi", "shi"}, "shshi", kStart, true, true},
    {"later start", {"ab", "ab", "ac"}, "aac", kAny, true, false},
    {"more letters than the name spells", {"a", "b"}, "abab", kAny, false, false},
    {"one letter each", {"a", "a", "a"}, "aaa", kStart, true, true},
    {"a syllable left over", {"a", "a", "a"}, "aa", kStart, true, false},
};

class SplitTest : public ::testing::TestWithParam<SplitRow> {};

TEST_P(SplitTest, TriesEveryWayToSplitTheLetters) {
    const SplitRow &row = GetParam();
    const PinyinQuery query(row.typed);
    EXPECT_EQ(query.MatchesTyping(row.syllables, row.mode), row.typing);
    EXPECT_EQ(query.MatchesWhole(row.syllables), row.whole);
}

INSTANTIATE_TEST_SUITE_P(Rows, SplitTest, ::testing::ValuesIn(kSplitRows));

// A user's unit "a a a ... a": a run of a's splits over its one-letter syllables in
// exponentially many ways, and a query that fails must not try them one by one (that took
// seconds at 25 syllables and doubles with each one more).
TEST(SplitTest, ManyOneLetterSyllablesAnswerAtOnce) {
    constexpr std::size_t kSyllables = 32;
    const std::vector<std::string> syllables(kSyllables, "a");
    const std::string run(kSyllables, 'a');
    const auto started = std::chrono::steady_clock::now();
    // Exactly 32 a's name every syllable. Thirty-one leave one over, 33 are too many, and a
    // trailing b fits nothing. While typing in any part, 31 a's fit from some syllable, and the b
    // still fails.
    EXPECT_TRUE(PinyinQuery(run).MatchesWhole(syllables));
    EXPECT_FALSE(PinyinQuery(run.substr(1)).MatchesWhole(syllables));
    EXPECT_FALSE(PinyinQuery(run + "a").MatchesWhole(syllables));
    EXPECT_FALSE(PinyinQuery(run.substr(1) + "b").MatchesWhole(syllables));
    EXPECT_TRUE(PinyinQuery(run.substr(1)).MatchesTyping(syllables, kAny));
    EXPECT_FALSE(PinyinQuery(run.substr(1) + "b").MatchesTyping(syllables, kAny));
    // Generous for a loaded machine: the answers take microseconds.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
}

// Only Traditional characters change; simplified characters, Latin letters, the slash and the
// blank pass through as they are.
TEST(SimplifiedTest, ReadsTraditionalCharactersAsSimplified) {
    EXPECT_EQ(ToSimplified("英畝"), "英亩");
    EXPECT_EQ(ToSimplified("千瓦時"), "千瓦时");
    EXPECT_EQ(ToSimplified("兩"), "两");
    EXPECT_EQ(ToSimplified("達因"), "达因");
    EXPECT_EQ(ToSimplified("米/秒 KB"), "米/秒 KB");
}

} // namespace
