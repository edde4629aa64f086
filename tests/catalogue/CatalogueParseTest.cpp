/*
 * Checks ParseCatalogue against catalogue text built in memory. A table of malformed inputs must
 * each raise a CatalogueError whose Line() and message prefix name the offending line. Well-formed
 * inputs must yield categories whose units carry an exact reduced factor, relative to the
 * category's first (base) unit, and the double nearest to it. The exact factor follows each unit's
 * chain of references, so the tests trace products such as 1760·3·12·0.0254 down to the base.
 * Other tests pin rounding ties, symbolic π, GBK name lengths, aliases, version dates and the
 * speed of a thousand-step chain.
 */
#include "Catalogue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <string>

using namespace metrivo::catalogue;

namespace {

constexpr const char *kHead = "version: 2026-12-14\n[长度]\n米 = 1 米 | SI\n"; // lines 1-3

// One malformed input: What labels the trace, and Text is the whole catalogue handed to
// ParseCatalogue.
struct BadCatalogue {
    const char *What;
    std::string Text;
    int Line;            // the line the message must name
    const char *Message; // a part of the message
};

// Concatenates n copies of s; an n of zero or less gives an empty string. It builds names of a
// chosen GBK length, e.g. 26 copies of 长 count as 52 GBK bytes.
std::string Repeat(const std::string &s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i)
        r += s;
    return r;
}

} // namespace

TEST(ParseCatalogue, RefusesEachKindOfBadCatalogueNamingTheLine) {
    const std::string head = kHead;
    const BadCatalogue cases[] = {
        {"duplicate name", head + "千米 = 1000 米 | SI\n千米 = 1000 米 | SI\n", 5,
         "duplicate name in category 长度: 千米 (first on line 4)"},
        {"reference into another category", head + "[质量]\n千克 = 1 千克 | SI\n斤 = 0.5 米 | SI\n",
         6, "the reference unit 米 of 斤 belongs to category 长度, not to 质量"},
        {"unknown reference", head + "英尺 = 12 英吋 | NIST\n", 4,
         "unknown reference unit 英吋 of 英尺"},
        {"cycle", head + "甲 = 2 乙 | x\n乙 = 3 丙 | x\n丙 = 1/6 甲 | x\n", 4,
         "definition cycle: 甲 -> 乙 -> 丙 -> 甲"},
        {"first unit is no base unit",
         "version: 2026-12-14\n[长度]\n千米 = 1000 米 | SI\n米 = 1 米 | SI\n", 3,
         "category 长度 has no base unit"},
        {"category without units", head + "[空]\n# nothing\n", 4, "category 空 has no base unit"},
        {"second base unit", head + "厘米 = 1 厘米 | SI\n", 4, "only the first unit"},
        {"base unit not 1", "version: 2026-12-14\n[长度]\n米 = 2 米 | SI\n", 3,
         "must be defined as 1 米"},
        {"zero", head + "零 = 0 米 | x\n", 4, "positive, not zero"},
        {"zero ratio", head + "零 = 0/7 米 | x\n", 4, "positive, not zero"},
        {"negative", head + "负 = -2 米 | x\n", 4, "positive, not negative"},
        {"negative divisor", head + "负 = 2/-3 米 | x\n", 4, "positive, not negative"},
        {"division by zero", head + "无穷 = 1/0 米 | x\n", 4, "division by zero"},
        {"name over 50 GBK bytes", head + Repeat("长", 26) + " = 1 米 | x\n", 4,
         "longer than 50 bytes in GBK"},
        {"name of 51 bytes, mixed", head + "a" + Repeat("长", 25) + " = 1 米 | x\n", 4,
         "longer than 50 bytes in GBK"},
        {"category name over 50 bytes", head + "[" + Repeat("类", 26) + "]\n", 4,
         "category name longer than 50 bytes"},
        {"thousands separator", head + "千米 = 1,000 米 | SI\n", 4,
         "not an exact number: \"1,000\""},
        {"exponent without digits", head + "千米 = 1e 米 | SI\n", 4, "not an exact number"},
        {"word for a number", head + "千米 = 千 米 | SI\n", 4, "not an exact number"},
        {"beyond a double", head + "大 = 1e400 米 | x\n", 4, "cannot be stored as a normal double"},
        {"exponent out of range", head + "大 = 1e401 米 | x\n", 4, "exponent out of range"},
        {"no reference", head + "千米 = 1000 | SI\n", 4, "expected: name = number reference"},
        {"no equals sign", head + "千米 1000 米 | SI\n", 4, "expected: name = number reference"},
        {"no source", head + "千米 = 1000 米\n", 4, "no source for 千米"},
        {"empty name", head + " = 1000 米 | SI\n", 4, "empty unit name"},
        {"unit before any category", "version: 2026-12-14\n米 = 1 米 | SI\n", 2,
         "unit outside a category"},
        {"duplicate category", head + "[长度]\n", 4, "duplicate category 长度 (first on line 2)"},
        {"no version", "[长度]\n米 = 1 米 | SI\n", 3, "missing version line"},
        {"version not a date", "version: 2026-13-01\n[长度]\n米 = 1 米 | SI\n", 1,
         "must be a date"},
        {"31 February", "version: 2023-02-31\n[长度]\n米 = 1 米 | SI\n", 1,
         "must be a date YYYY-MM-DD that exists"},
        {"29 February of a common year", "version: 2023-02-29\n[长度]\n米 = 1 米 | SI\n", 1,
         "must be a date YYYY-MM-DD that exists"},
        {"31 April", "version: 2026-04-31\n[长度]\n米 = 1 米 | SI\n", 1,
         "must be a date YYYY-MM-DD that exists"},
        {"day 0", "version: 2026-04-00\n[长度]\n米 = 1 米 | SI\n", 1,
         "must be a date YYYY-MM-DD that exists"},
        {"second version", head + "version: 2027-01-01\n", 4, "second version line"},
        {"unclosed category", head + "[质量\n", 4, "expected: [category]"},
        {"alias naming another unit, defined later",
         head + "千米 = 1000 米 | SI | | 公里, 米制里\n市里 = 500 米 | 令1959 | | 里\n米制里 = 1 "
                "千米 | x\n",
         4, "alias 米制里 of 千米 is the name of unit 米制里 (line 6) in category 长度"},
        {"alias of two units", head + "市尺 = 1/3 米 | x | | 尺\n台尺 = 10/33 米 | x | | 尺\n", 5,
         "alias 尺 of 台尺 is already an alias of 市尺 (line 4)"},
        {"alias repeating its own name", head + "千米 = 1000 米 | SI | | km, 千米\n", 4,
         "alias 千米 repeats the name of 千米"},
        {"empty alias", head + "千米 = 1000 米 | SI | | km,, 公里\n", 4, "empty alias name"},
        {"alias over 50 GBK bytes", head + "千米 = 1000 米 | SI | | " + Repeat("长", 26) + "\n", 4,
         "alias name longer than 50 bytes in GBK"},
        {"a fifth field", head + "千米 = 1000 米 | SI | | km | x\n", 4,
         "expected: name = number reference | source | notes | aliases"},
    };
    // Every case must throw CatalogueError. Returning normally is recorded as a failure, and an
    // exception of another type is not caught here, so it ends the test.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        try {
            ParseCatalogue(c.Text);
            ADD_FAILURE() << "accepted";
        } catch (const CatalogueError &e) {
            EXPECT_EQ(e.Line(), c.Line) << e.what();
            const std::string what = e.what();
            // rfind from position 0 can only match at the start, so this checks that what() begins
            // with "line N: " as well as containing the message.
            EXPECT_EQ(what.rfind("line " + std::to_string(c.Line) + ": ", 0), 0u) << what;
            EXPECT_NE(what.find(c.Message), std::string::npos) << what;
        }
    }
}

// Exercises tolerant reading: a leading byte-order mark, CRLF line ends, a comment line and a unit
// referring forward to one defined later must all parse.
TEST(ParseCatalogue, FollowsTheChainExactly) {
    const auto catalogue =
        ParseCatalogue("\xEF\xBB\xBF# a byte-order mark and Windows line ends\r\n"
                       "version: 2026-12-14\r\n"
                       "[长度]\n"
                       "米 = 1 米 | SI 基本单位 | m\n"
                       "英里 = 1760 码 | 码磅1959 | mi\n" // defined before its reference
                       "码 = 3 英尺 | 码磅1959\n"
                       "英尺 = 12 英寸 | 码磅1959\n"
                       "英寸 = 0.0254 米 | 码磅1959\n"
                       "市尺 = 1/3 米 | 令1959\n"
                       "市寸 = 1/10 市尺 | 令1959\n"
                       "美制测量英尺 = 1200/3937 米 | NIST\n"
                       "[面积]\n"
                       "平方米 = 1 平方米 | SI\n"
                       "亩 = 10000/15 平方米 | 令1959\n"
                       "[压强]\n"
                       "帕斯卡 = 1 帕斯卡 | SI\n"
                       "磅力每平方英寸 = 4.4482216152605/0.00064516 帕斯卡 | NIST811\n");
    EXPECT_EQ(catalogue.Version, "2026-12-14");
    ASSERT_EQ(catalogue.Categories.size(), 3u);
    const auto &length = catalogue.Categories[0].Units;
    ASSERT_EQ(length.size(), 8u);
    EXPECT_EQ(length[0].Exact, "1");
    EXPECT_EQ(length[0].Factor, 1.0);
    EXPECT_EQ(length[1].Name, "英里");
    EXPECT_EQ(length[1].Reference, "码");
    EXPECT_EQ(length[1].Definition, "1760");
    EXPECT_EQ(length[1].Source, "码磅1959");
    EXPECT_EQ(length[1].Notes, "mi");
    EXPECT_EQ(length[1].Line, 5);
    // 英里 follows 1760 码 → 3 英尺 → 12 英寸 → 0.0254 米, so 1760·3·12·0.0254 = 1609.344 = 1609344/1000,
    // which reduces by 8 to 201168/125.
    EXPECT_EQ(length[1].Exact, "201168/125");
    EXPECT_EQ(length[1].Factor, 1609.344);
    EXPECT_EQ(length[5].Exact, "1/3");
    // 市寸 is 1/10 of 市尺, which is 1/3 米, giving 1/30.
    EXPECT_EQ(length[6].Exact, "1/30");
    EXPECT_EQ(length[6].Factor, 1.0 / 30);
    EXPECT_EQ(length[7].Exact, "1200/3937");
    EXPECT_EQ(length[7].Factor, 1200.0 / 3937);
    // 10000/15 reduced by 5 is 2000/3.
    EXPECT_EQ(catalogue.Categories[1].Units[1].Exact, "2000/3");
    // Both decimals become fractions: 44482216152605/10^13 divided by 64516/10^8 is
    // 44482216152605/6451600000, which reduces by 5.
    EXPECT_EQ(catalogue.Categories[2].Units[1].Exact, "8896443230521/1290320000");
    EXPECT_EQ(catalogue.Categories[2].Units[1].Factor, 8896443230521.0 / 1290320000);
}

// Factor must be the correctly rounded double of the exact ratio, so the comparisons are exact
// equality, with no tolerance.
TEST(ParseCatalogue, StoresTheDoubleNearestToTheExactValue) {
    const double one = 1.0;
    const double next = std::nextafter(1.0, 2.0);      // 1 + 2^-52
    const double nextNext = std::nextafter(next, 2.0); // 1 + 2^-51
    // With 9007199254740992 = 2^53, the first ratio is 1 + 2^-53, exactly half-way between 1 and 1
    // + 2^-52, and it rounds to the even 1. The second is 1 + 3·2^-53, half-way between next and
    // nextNext, and it rounds to the even nextNext.
    struct Case {
        const char *Definition;
        double Expected;
    } cases[] = {
        // Exactly half-way between 1 and the next double: ties go to the even one.
        {"9007199254740993/9007199254740992", one},
        {"9007199254740995/9007199254740992", nextNext},
        // A hair above half-way (1E-22 relative): rounds up. A long double product would
        // have landed on the half-way point first and then rounded down to 1.
        {"9007199254740993000001/9007199254740992000000", next},
        {"0.1", 0.1},
        {"1/3", 1.0 / 3},
        {"6.02214076e23", 6.02214076e23},
        {"1.602176634e-19", 1.602176634e-19},
        {"1/6.02214076e23", 1 / 6.02214076e23},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Definition);
        // Each definition becomes unit x after 米 in kHead's category, hence Units[1] below.
        const auto catalogue =
            ParseCatalogue(std::string(kHead) + "x = " + c.Definition + " 米 | t\n");
        EXPECT_EQ(catalogue.Categories[0].Units[1].Factor, c.Expected);
    }
}

// π stays a symbol in Exact through every step of the chain, and Factor is taken from that exact
// form in one rounding.
TEST(ParseCatalogue, KeepsPiSymbolicAndRoundsOnce) {
    const auto catalogue = ParseCatalogue("version: 2026-12-14\n"
                                          "[角度]\n"
                                          "弧度 = 1 弧度 | SI\n"
                                          "度 = π/180 弧度 | SI\n"
                                          "角秒 = 1/3600 度 | SI\n"
                                          "圈 = 360 度 | SI\n"
                                          "弧度每圈 = 1/2π 圈 | t\n"
                                          "[长度]\n"
                                          "米 = 1 米 | SI\n"
                                          "天文单位 = 149597870700 米 | IAU\n"
                                          "秒差距 = 648000/π 天文单位 | IAU\n");
    const auto &angle = catalogue.Categories[0].Units;
    constexpr long double pi = std::numbers::pi_v<long double>;
    EXPECT_EQ(angle[1].Exact, "π/180");
    EXPECT_EQ(angle[1].Factor, static_cast<double>(pi / 180));
    // 角秒 is 1/3600 of π/180, so π/648000.
    EXPECT_EQ(angle[2].Exact, "π/648000");
    // 圈 is 360·π/180 = 2π.
    EXPECT_EQ(angle[3].Exact, "2π");
    EXPECT_EQ(angle[3].Factor, 2 * std::numbers::pi);
    // 1/2π is read as 1/(2π), and multiplied by the 2π of 圈 it gives 1.
    EXPECT_EQ(angle[4].Exact, "1"); // π cancels out
    EXPECT_EQ(angle[4].Factor, 1.0);
    const auto &parsec = catalogue.Categories[1].Units[2];
    // 648000/π 天文单位 times 149597870700 米 gives 96939420213600000/π 米.
    EXPECT_EQ(parsec.Exact, "96939420213600000/π");
    EXPECT_EQ(parsec.Factor, 30856775814913672.0); // IAU 2015 B2: 3.0856775814913673E16 m
}

// Twenty-five Chinese characters are 50 GBK bytes, and ab plus 24 characters is 2 + 48 = 50. Both
// sit exactly at the limit, so both units are kept.
TEST(ParseCatalogue, AcceptsNamesUpTo50GbkBytes) {
    const std::string chinese = Repeat("长", 25); // 50 bytes
    const auto catalogue = ParseCatalogue(std::string(kHead) + chinese + " = 2 米 | t\n" + "ab" +
                                          Repeat("长", 24) + " = 3 米 | t\n");
    EXPECT_EQ(catalogue.Categories[0].Units[1].Name, chinese);
    EXPECT_EQ(catalogue.Categories[0].Units[2].Factor, 3.0);
}

// The fourth field lists aliases split at commas, with surrounding spaces trimmed. An empty notes
// field reads as empty, and a line with only three fields leaves the aliases empty.
TEST(ParseCatalogue, ReadsTheAliasesOfEachUnit) {
    const auto catalogue = ParseCatalogue(
        std::string(kHead) + "千米 = 1000 米 | SI | 备注 | 公里, km ,  kilometre\n"
                             "英里 = 1609.344 米 | 码磅1959 | | mi\n"
                             "英尺 = 0.3048 米 | 码磅1959 | ft\n"        // notes only
                             "[面积]\n平方米 = 1 平方米 | SI | | 米\n"); // 米 is no 面积 unit
    const auto &length = catalogue.Categories[0].Units;
    // length[0] is 米 from kHead, which has no alias field.
    EXPECT_TRUE(length[0].Aliases.empty());
    EXPECT_EQ(length[1].Aliases, (std::vector<std::string>{"公里", "km", "kilometre"}));
    EXPECT_EQ(length[1].Notes, "备注");
    EXPECT_EQ(length[2].Aliases, std::vector<std::string>{"mi"});
    EXPECT_EQ(length[2].Notes, "");
    EXPECT_TRUE(length[3].Aliases.empty());
    EXPECT_EQ(length[3].Notes, "ft");
    // An alias equal to the name of a unit in another category is accepted.
    EXPECT_EQ(catalogue.Categories[1].Units[0].Aliases, std::vector<std::string>{"米"});
}

// 2024 is divisible by 4 and 2000 by 400, so both have a 29 February, unlike 2023 in the table of
// bad catalogues.
TEST(ParseCatalogue, AcceptsTheLeapDayOfALeapYear) {
    EXPECT_EQ(ParseCatalogue("version: 2024-02-29\n[长度]\n米 = 1 米 | SI\n").Version,
              "2024-02-29");
    EXPECT_EQ(ParseCatalogue("version: 2000-02-29\n[长度]\n米 = 1 米 | SI\n").Version,
              "2000-02-29");
}

// A thousand units, each 1000/999 of the one before: the exact factors grow to ten
// thousand bits, which a bit-by-bit division could not finish in minutes.
TEST(ParseCatalogue, FollowsAThousandUnitChainWithinASecond) {
    // u0 is the base and each ui is 1000/999 of u(i-1), so u999 is (1000/999)^999 u0.
    std::string text = "version: 2026-12-14\n[长度]\nu0 = 1 u0 | t\n";
    for (int i = 1; i < 1000; ++i)
        text += "u" + std::to_string(i) + " = 1000/999 u" + std::to_string(i - 1) + " | t\n";
    const auto start = std::chrono::steady_clock::now();
    const auto catalogue = ParseCatalogue(text);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_LT(elapsed, std::chrono::seconds(1));
    const auto &units = catalogue.Categories[0].Units;
    ASSERT_EQ(units.size(), 1000u);
    // The long double power carries its own rounding, so it is only compared within 1e-14
    // relative.
    const long double expected = std::pow(1000.0L / 999.0L, 999.0L);
    EXPECT_NEAR(units.back().Factor / static_cast<double>(expected), 1.0, 1e-14);
    // u2 is 1000²/999² = 1000000/998001, already reduced because 999 and 1000 share no factor.
    EXPECT_EQ(units[2].Exact, "1000000/998001");
    // u999's numerator is 1000^999 = 10^2997, a 1 followed by 2997 zeros, roughly 9956 bits.
    EXPECT_EQ(units.back().Exact.rfind("1" + std::string(2997, '0') + "/", 0), 0u);
}
