/*
 * Checks LikeMatches, which matches a LIKE-style pattern against a name, and LikePattern, which
 * wraps typed text in percent signs according to a MatchMode. Each row of the table names the rule
 * it guards, and that name becomes the failure text through PrintTo.
 */
#include "LikePattern.h"

#include <gtest/gtest.h>

using namespace metrivo::names;

namespace {

struct LikeRow {
    const char *what;
    const char *pattern;
    const char *text;
    bool matches;
};

// Failures and test names show what the row guards.
void PrintTo(const LikeRow &row, std::ostream *out) {
    *out << row.what;
}

// Each row pairs a pattern with a text. In "percent backtracks" the leading % must give back
// characters: 米 matches at the start, and 二次方 must then fall into the middle % before 秒 can match.
const LikeRow kLikeRows[] = {
    {"any part finds the middle", "%米%", "厘米", true},
    {"start of name refuses the middle", "米%", "厘米", false},
    {"start of name finds the start", "米%", "米/秒", true},
    {"underscore takes one Chinese character", "_米", "厘米", true},
    {"underscore takes exactly one", "__米", "厘米", false},
    {"underscore needs a character", "米_", "米", false},
    {"percent takes nothing too", "%%", "", true},
    {"percent inside", "千%时", "千瓦时", true},
    {"percent backtracks", "%米%秒%", "米每二次方秒", true},
    {"ASCII letters ignore case", "kib%", "KiB/s", true},
    {"other letters keep case", "%μ%", "Μ", false},
    {"a quote is itself", "%'%", "o'clock", true},
    {"blank is itself", " %", "米", false},
    {"empty pattern only for empty text", "", "米", false},
};

class LikeTest : public ::testing::TestWithParam<LikeRow> {};

// The pattern is passed as written, so these rows test the matcher's handling of %, _ and case.
TEST_P(LikeTest, MatchesAsTheDatabaseDoes) {
    const LikeRow &row = GetParam();
    EXPECT_EQ(LikeMatches(row.pattern, row.text), row.matches)
        << row.what << ": " << row.pattern << " ~ " << row.text;
}

INSTANTIATE_TEST_SUITE_P(Rows, LikeTest, ::testing::ValuesIn(kLikeRows));

// AnyPart puts % on both sides, while StartOfName only appends one. A leading blank stays in the
// pattern, so " 米%" never matches 米 (see "blank is itself"). Empty text gives "%%", which matches
// only through % taking nothing.
TEST(LikePatternTest, WrapsTheTextAsTheModeSays) {
    EXPECT_EQ(LikePattern("米", MatchMode::AnyPart), "%米%");
    EXPECT_EQ(LikePattern(" 米", MatchMode::StartOfName), " 米%");
    EXPECT_EQ(LikePattern("", MatchMode::AnyPart), "%%");
}

} // namespace
