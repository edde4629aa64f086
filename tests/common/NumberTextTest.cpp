#include "Exceptions.h"
#include "NumberText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

using namespace metrivo;

struct TextCase {
    double value;
    const char *text;
};

void PrintTo(const TextCase &c, std::ostream *os) { *os << c.text; }

class GeneralNumberTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(GeneralNumberTextTest, Renders) {
    EXPECT_EQ(GeneralNumberText(GetParam().value), GetParam().text)
        << "value " << GetParam().value;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GeneralNumberTextTest,
    ::testing::Values(
        TextCase{0.0L, "0"}, TextCase{-0.0L, "0"}, TextCase{1.0L, "1"}, TextCase{1000.0L, "1000"},
        TextCase{250000.0L, "250000"}, TextCase{1.5L, "1.5"}, TextCase{-0.001L, "-0.001"},
        // boundaries of the plain form
        TextCase{0.0001L, "0.0001"}, TextCase{0.00012345L, "0.00012345"},
        TextCase{0.00001L, "1E-5"}, TextCase{0.000099999L, "9.9999E-5"},
        TextCase{5e-7L, "5E-7"}, TextCase{1e15L, "1E15"},
        TextCase{999999999999999.0L, "999999999999999"}, TextCase{2.5e20L, "2.5E20"},
        TextCase{-1.5e15L, "-1.5E15"}, TextCase{1.25e-300L, "1.25E-300"},
        TextCase{1.7976931348623157e308L, "1.79769313486232E308"},
        TextCase{4.9406564584124654e-324L, "4.94065645841247E-324"},
        // rounding at the 16th significant digit, away from zero
        TextCase{1.0L / 3, "0.333333333333333"}, TextCase{2.0L / 3, "0.666666666666667"},
        TextCase{-2.0L / 3, "-0.666666666666667"},
        TextCase{static_cast<double>(0.1) + static_cast<double>(0.2), "0.3"},
        TextCase{1234567890123456.0L, "1.23456789012346E15"},
        TextCase{999999999999999.5L, "1E15"}, TextCase{0.99999999999999995L, "1"},
        TextCase{10000.0L / 15, "666.666666666667"}, TextCase{123456789012345.6L, "123456789012346"},
        TextCase{std::numeric_limits<double>::infinity(), "INF"}));

TEST(NumberText, DoesNotDependOnTheLocale) {
    const char *old = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = old ? old : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no locale with a decimal comma installed";
    EXPECT_EQ(GeneralNumberText(1.5L), "1.5");
    EXPECT_EQ(StrToFloat("2.5"), 2.5L);
    std::setlocale(LC_NUMERIC, saved.c_str());
}

struct ParseCase {
    const char *text;
    bool valid;
    long double value;
};

void PrintTo(const ParseCase &c, std::ostream *os) { *os << '"' << c.text << '"'; }

class ValidNumberTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ValidNumberTest, FollowsTheRule) {
    const auto &c = GetParam();
    const auto parsed = ParseValidNumber(c.text);
    ASSERT_EQ(parsed.has_value(), c.valid) << '"' << c.text << '"';
    if (c.valid) {
        EXPECT_EQ(*parsed, c.value) << '"' << c.text << '"';
    }
}

INSTANTIATE_TEST_SUITE_P(
    Accepted, ValidNumberTest,
    ::testing::Values(ParseCase{"12", true, 12}, ParseCase{"+12", true, 12},
                      ParseCase{"-12", true, -12}, ParseCase{"1.5", true, 1.5L},
                      ParseCase{".5", true, 0.5L}, ParseCase{"5.", true, 5},
                      ParseCase{".", true, 0}, ParseCase{"-.", true, 0},
                      ParseCase{"1e3", true, 1000}, ParseCase{"1E3", true, 1000},
                      ParseCase{"1e+3", true, 1000}, ParseCase{"1e-3", true, 0.001L},
                      ParseCase{"1e", true, 1}, ParseCase{"1e-", true, 1},
                      ParseCase{".e5", true, 0}, ParseCase{"0", true, 0},
                      ParseCase{"-0", true, 0}, ParseCase{"1e4000", true, 1e4000L},
                      ParseCase{"1e-5000", true, 0}));

INSTANTIATE_TEST_SUITE_P(
    Refused, ValidNumberTest,
    ::testing::Values(ParseCase{"", false, 0}, ParseCase{"-", false, 0},
                      ParseCase{"+", false, 0}, ParseCase{"e5", false, 0},
                      ParseCase{"1,000", false, 0}, ParseCase{"1-2", false, 0},
                      ParseCase{"12a", false, 0}, ParseCase{"1.2.3", false, 0},
                      ParseCase{"1 2", false, 0}, ParseCase{" 12", false, 0},
                      ParseCase{"--5", false, 0}, ParseCase{"1e5e5", false, 0},
                      ParseCase{"1e1.5", false, 0}, ParseCase{"0x10", false, 0},
                      ParseCase{"inf", false, 0}, ParseCase{"nan", false, 0},
                      ParseCase{"1e5000", false, 0}, ParseCase{"-1e5000", false, 0},
                      ParseCase{"１２", false, 0}));

TEST(StrToFloat, AcceptsBlanksAroundAndNeedsDigits) {
    EXPECT_EQ(StrToFloat(" 12 "), 12);
    EXPECT_EQ(StrToFloat("-1.5e2"), -150);
    EXPECT_EQ(StrToFloat("5."), 5);
    EXPECT_EQ(StrToFloat(".5"), 0.5L);
}

TEST(StrToFloat, RefusesWithThePlatformMessage) {
    for (const char *text : {"", "-", ".", "1-2", "1.2.3", "--5", "1e", "abc", "1e5000"}) {
        try {
            StrToFloat(text);
            ADD_FAILURE() << "accepted \"" << text << '"';
        } catch (const EConvertError &e) {
            EXPECT_EQ(e.Message(), std::string("'") + text + "' is not a valid floating point value");
            EXPECT_EQ(e.ClassName(), "EConvertError");
        }
    }
}

TEST(RoundToDouble, OverflowRaisesInsteadOfInfinity) {
    EXPECT_EQ(RoundToDouble(1.5L), 1.5);
    EXPECT_THROW(RoundToDouble(1e309L), EOverflow);
    EXPECT_THROW(RoundToDouble(-1e400L), EOverflow);
    EXPECT_TRUE(std::isinf(RoundToDouble(std::numeric_limits<long double>::infinity())));
}
