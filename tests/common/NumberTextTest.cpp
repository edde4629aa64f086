#include "NumberText.h"
#include "Exceptions.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <random>
#include <string>

using namespace metrivo;

struct TextCase {
    double value;
    const char *text;
};

void PrintTo(const TextCase &c, std::ostream *os) {
    *os << c.text;
}

class GeneralNumberTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(GeneralNumberTextTest, Renders) {
    EXPECT_EQ(GeneralNumberText(GetParam().value), GetParam().text) << "value " << GetParam().value;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GeneralNumberTextTest,
    ::testing::Values(
        TextCase{0.0L, "0"}, TextCase{-0.0L, "0"}, TextCase{1.0L, "1"}, TextCase{1000.0L, "1000"},
        TextCase{250000.0L, "250000"}, TextCase{1.5L, "1.5"}, TextCase{-0.001L, "-0.001"},
        // boundaries of the plain form
        TextCase{0.0001L, "0.0001"}, TextCase{0.00012345L, "0.00012345"},
        TextCase{0.00001L, "1E-5"}, TextCase{0.000099999L, "9.9999E-5"}, TextCase{5e-7L, "5E-7"},
        TextCase{1e15L, "1E15"}, TextCase{999999999999999.0L, "999999999999999"},
        TextCase{2.5e20L, "2.5E20"}, TextCase{-1.5e15L, "-1.5E15"},
        TextCase{1.25e-300L, "1.25E-300"},
        TextCase{1.7976931348623157e308L, "1.79769313486232E308"},
        TextCase{4.9406564584124654e-324L, "4.94065645841247E-324"},
        // rounding at the 16th significant digit, away from zero
        TextCase{1.0L / 3, "0.333333333333333"}, TextCase{2.0L / 3, "0.666666666666667"},
        TextCase{-2.0L / 3, "-0.666666666666667"},
        TextCase{static_cast<double>(0.1) + static_cast<double>(0.2), "0.3"},
        TextCase{1234567890123456.0L, "1.23456789012346E15"}, TextCase{999999999999999.5L, "1E15"},
        TextCase{0.99999999999999995L, "1"}, TextCase{10000.0L / 15, "666.666666666667"},
        TextCase{123456789012345.6L, "123456789012346"},
        TextCase{std::numeric_limits<double>::infinity(), "INF"}));

// One rounding of the exact value: digits that run ...4|99... stay below the midpoint,
// and only an exact tie rounds away from zero.
INSTANTIATE_TEST_SUITE_P(
    RoundedOnce, GeneralNumberTextTest,
    ::testing::Values(
        // held as 37.44444444444444286..., computed (99.4 - 32) * 5 / 9 in extended
        TextCase{static_cast<double>((99.4L - 32) * 5 / 9), "37.4444444444444"},
        TextCase{-102.3486782177485, "-102.348678217748"}, // ...7484997...
        TextCase{0.1234567890123449, "0.123456789012345"},
        TextCase{123456789012344.5, "123456789012345"}, // exact tie: away, not to even
        TextCase{-123456789012344.5, "-123456789012345"},
        TextCase{1234567890123.125, "1234567890123.13"}, // exact tie below 10^15
        TextCase{1000000000000005.0, "1.00000000000001E15"},
        TextCase{8999999999999995.0, "9E15"}, // a tie carrying through the nines
        TextCase{std::nextafter(123456789012344.5, 0.0), "123456789012344"},
        TextCase{std::nextafter(123456789012344.5, 1e300), "123456789012345"}, TextCase{0.5, "0.5"},
        TextCase{1e-4, "0.0001"}, TextCase{9.99999999999999e-5, "9.99999999999999E-5"},
        TextCase{999999999999999.4, "999999999999999"}));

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

void PrintTo(const ParseCase &c, std::ostream *os) {
    *os << '"' << c.text << '"';
}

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
                      ParseCase{".e5", true, 0}, ParseCase{"0", true, 0}, ParseCase{"-0", true, 0},
                      ParseCase{"1e4000", true, 1e4000L}, ParseCase{"1e-5000", true, 0}));

INSTANTIATE_TEST_SUITE_P(
    Refused, ValidNumberTest,
    ::testing::Values(ParseCase{"", false, 0}, ParseCase{"-", false, 0}, ParseCase{"+", false, 0},
                      ParseCase{"e5", false, 0}, ParseCase{"1,000", false, 0},
                      ParseCase{"1-2", false, 0}, ParseCase{"12a", false, 0},
                      ParseCase{"1.2.3", false, 0}, ParseCase{"1 2", false, 0},
                      ParseCase{" 12", false, 0}, ParseCase{"--5", false, 0},
                      ParseCase{"1e5e5", false, 0}, ParseCase{"1e1.5", false, 0},
                      ParseCase{"0x10", false, 0}, ParseCase{"inf", false, 0},
                      ParseCase{"nan", false, 0}, ParseCase{"1e5000", false, 0},
                      ParseCase{"-1e5000", false, 0}, ParseCase{"１２", false, 0}));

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
            EXPECT_EQ(e.Message(),
                      std::string("'") + text + "' is not a valid floating point value");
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

namespace {

// An independent reference for the general number text: 41 correctly rounded digits from
// the standard library, then the 15-digit rule applied to those digits (a 5 followed by
// zeros only is an exact tie), then the form written out.
std::string ReferenceText(double value) {
    if (value == 0)
        return "0";
    char buf[128];
    const auto res =
        std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 40);
    const std::string sci(buf, res.ptr);
    std::string digits = sci.substr(0, 1) + sci.substr(2, 40);
    int exponent = std::stoi(sci.substr(sci.find('e') + 1));
    const std::string tail = digits.substr(15);
    const bool up = tail[0] >= '5';
    digits.resize(15);
    if (up) {
        int k = 14;
        for (; k >= 0 && digits[k] == '9'; --k)
            digits[k] = '0';
        if (k < 0) {
            digits.insert(digits.begin(), '1');
            digits.pop_back();
            ++exponent;
        } else {
            ++digits[k];
        }
    }
    digits.erase(digits.find_last_not_of('0') + 1);
    std::string out = value < 0 ? "-" : "";
    if (exponent < -4 || exponent >= 15) {
        out += digits.substr(0, 1);
        if (digits.size() > 1)
            out += "." + digits.substr(1);
        return out + "E" + std::to_string(exponent);
    }
    if (exponent < 0)
        return out + "0." + std::string(-exponent - 1, '0') + digits;
    if (digits.size() <= static_cast<std::size_t>(exponent) + 1)
        return out + digits + std::string(exponent + 1 - digits.size(), '0');
    return out + digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
}

// An exact tie at the 16th digit: 16 significant digits ending in 5, held exactly.
double RandomTie(std::mt19937_64 &rng) {
    const int decimals = std::uniform_int_distribution<int>(0, 4)(rng);
    if (decimals == 0) // below 2^53, so held exactly
        return static_cast<double>(std::uniform_int_distribution<long long>(
                                       100'000'000'000'000, 899'999'999'999'999)(rng) *
                                       10 +
                                   5);
    const double scale = std::ldexp(1.0, decimals); // odd / 2^k has k decimals ending in 5
    const auto integer = std::uniform_int_distribution<long long>(
        1, static_cast<long long>(std::pow(10.0, 16 - decimals)) - 1)(rng);
    const long long odd = 2 * std::uniform_int_distribution<long long>(
                                  0, static_cast<long long>(scale / 2) - 1)(rng) +
                          1;
    return static_cast<double>(integer) + odd / scale;
}

} // namespace

// Random doubles of every kind against the reference: random bit patterns, values in the
// plain range, and exact ties with their neighbours.
TEST(GeneralNumberTextDifferential, AgreesWithACorrectlyRoundedReference) {
    std::mt19937_64 rng(20261214);
    std::uniform_real_distribution<double> decades(-6, 17);
    for (int n = 0; n < 1'000'000; ++n) {
        double v = 0;
        switch (n % 4) {
        case 0:
            do
                v = std::bit_cast<double>(rng());
            while (!std::isfinite(v));
            break;
        case 1:
            v = std::pow(10.0, decades(rng)) * (rng() & 1 ? -1 : 1);
            break;
        default:
            v = RandomTie(rng);
            if (n % 4 == 3)
                v = std::nextafter(v, rng() & 1 ? 0.0 : 1e300);
            if (rng() & 1)
                v = -v;
        }
        const std::string got = GeneralNumberText(v);
        const std::string want = ReferenceText(v);
        if (got != want) {
            char exact[64];
            std::snprintf(exact, sizeof exact, "%.25e", v);
            FAIL() << exact << ": " << got << " instead of " << want;
        }
    }
}

// Each text rounded once to the nearest double: through the extended type first, these
// land one unit in the last place away.
TEST(StrToDouble, RoundsTheTextOnceToTheNearestDouble) {
    const struct {
        const char *text;
        double nearest;
    } cases[] = {
        {"2908.7349999999999", 2908.7350000000001},
        {"3.9449667189681350", 3.9449667189681352},
        {"-5.7803236360464747", -5.7803236360464743},
        {"930.56845296649891", 930.56845296649897},
        // the midpoint between 1 and the next double, exactly: to even
        {"1.00000000000000011102230246251565404236316680908203125", 1.0},
        // just above and below the midpoint
        {"1.000000000000000111022302462515654042363166809082031250001", 1.0000000000000002},
        {"1.000000000000000111022302462515654042363166809082031249999", 1.0},
        // the midpoint between the two doubles next to 1 + 2^-52, to even (upwards)
        {"1.00000000000000033306690738754696212708950042724609375", 1.0000000000000004},
        {" 1.5e2 ", 150},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StrToDouble(c.text), c.nearest) << c.text;
    // The extended route does miss here, which is why a double is read directly.
    EXPECT_NE(static_cast<double>(StrToFloat("2908.7349999999999")), 2908.7350000000001);
}

TEST(StrToDouble, RefusesAsStrToFloatAndOverflowsBeyondTheDoubleRange) {
    for (const char *text : {"", "-", ".", "1-2", "1,000", "1e", "１２", "1e5000"})
        EXPECT_THROW(StrToDouble(text), EConvertError) << text;
    EXPECT_THROW(StrToDouble("1e309"), EOverflow);
    EXPECT_THROW(StrToDouble("-1.8e308"), EOverflow);
    EXPECT_EQ(StrToDouble("1.7976931348623157e308"), std::numeric_limits<double>::max());
    EXPECT_EQ(StrToDouble("1e-400"), 0.0);
    EXPECT_EQ(StrToDouble("4.9406564584124654e-324"), std::numeric_limits<double>::denorm_min());
}

// The extended reading is rounded once too: the midpoint between two extended values
// goes to even, a hair above it goes up.
TEST(ParseValidNumber, RoundsOnceToTheExtendedType) {
    // 1 + 2^-64, the midpoint between 1 and the next 64-bit-mantissa value
    EXPECT_EQ(
        *ParseValidNumber("1.0000000000000000000542101086242752217003726400434970855712890625"),
        1.0L);
    EXPECT_EQ(
        *ParseValidNumber("1.00000000000000000005421010862427522170037264004349708557128906251"),
        std::nextafter(1.0L, 2.0L));
}

// Plain decimals of every length and scale against the C library's own correctly rounded
// reading: short ones take a quicker route, which must land on the same extended value.
TEST(ParseValidNumber, AgreesWithStrtoldOnPlainDecimals) {
    const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    std::mt19937_64 rng(14122026);
    for (int n = 0; n < 200'000; ++n) {
        std::string text = rng() % 4 == 0 ? "-" : "";
        const int digits = 1 + static_cast<int>(rng() % 22);
        const int point = static_cast<int>(rng() % (digits + 2)) - 1; // -1: no point
        for (int k = 0; k < digits; ++k) {
            if (k == point)
                text += '.';
            text += static_cast<char>('0' + rng() % (k == 0 && rng() % 2 ? 1 : 10));
        }
        if (rng() % 3 == 0)
            text += "e" + std::to_string(static_cast<int>(rng() % 70) - 35);
        const auto parsed = ParseValidNumber(text);
        ASSERT_TRUE(parsed) << text;
        const long double want = strtold_l(text.c_str(), nullptr, c);
        ASSERT_EQ(*parsed, want) << text;
        ASSERT_EQ(std::signbit(*parsed), std::signbit(want)) << text;
    }
    freelocale(c);
}
