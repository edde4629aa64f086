/*
 * Tests the temperature conversions in two ways: the double functions ToFahrenheit and ToCelsius,
 * read through GeneralNumberText, and ConvertTypedTemperature, which takes typed text with either
 * a direction or a pair of scales. Table-driven cases fix the shown text of usual temperatures,
 * the overflow bound, the error classes and the refusal below absolute zero. A seeded random sweep
 * recomputes each typed conversion exactly with GMP rationals. IsRoundedOnce then checks that the
 * shown text is that exact value rounded to 15 significant digits.
 */
#include "TempConvert.h"
#include "Exceptions.h"
#include "NumberText.h"

#include <gtest/gtest.h>

#include <gmpxx.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

using namespace metrivo;

// The table fixes the text, not the double. For example, 100 F gives (100 - 32) * 5 / 9 =
// 37.777..., shown to 15 significant digits. -1e-20 F is lost against 32 in double arithmetic, so
// it shows the same text as 0 F.
TEST(TempConvert, TextsOfTheUsualTemperatures) {
    const struct {
        bool toFahrenheit;
        double source;
        const char *text;
    } cases[] = {
        {true, 0, "32"},
        {true, 100, "212"},
        {true, 37, "98.6"},
        {true, 36.6, "97.88"},
        {true, -40, "-40"},
        {true, -273.15, "-459.67"},
        {false, 212, "100"},
        {false, 32, "0"},
        {false, 98.6, "37"},
        {false, 100, "37.7777777777778"},
        {false, 0, "-17.7777777777778"},
        {false, -40, "-40"},
        {true, 1e300, "1.8E300"},
        {false, -1e-20, "-17.7777777777778"},
    };
    for (const auto &c : cases) {
        const double result = c.toFahrenheit ? ToFahrenheit(c.source) : ToCelsius(c.source);
        // The streamed note names the direction and the source, so a failing row can be
        // identified.
        EXPECT_EQ(GeneralNumberText(result), c.text)
            << (c.toFahrenheit ? "C->F " : "F->C ") << c.source;
    }
}

// c * 9 runs past the double range for c near the top; the 80-bit intermediate does not,
// so only a result that itself does not fit a double overflows.
TEST(TempConvert, ExtendedIntermediateAndOverflow) {
    // 9.9e307 * 9 = 8.91e308 is above the double maximum of about 1.797e308. The finished result
    // 9.9e307 * 1.8 + 32 = 1.782e308 still fits, so no exception is expected.
    EXPECT_EQ(GeneralNumberText(ToFahrenheit(9.9e307)), "1.782E308");
    EXPECT_EQ(GeneralNumberText(ToFahrenheit(-9.9e307)), "-1.782E308");
    // (x - 32) * 5 / 9 shrinks the magnitude, so even the extreme doubles give a finite Celsius
    // value.
    EXPECT_TRUE(std::isfinite(ToCelsius(std::numeric_limits<double>::max())));
    EXPECT_TRUE(std::isfinite(ToCelsius(std::numeric_limits<double>::lowest())));

    // Each of these gives a result of magnitude 1.8e308 or more, past the double maximum, so each
    // must throw.
    for (double c : {1e308, -1e308, std::numeric_limits<double>::max()}) {
        try {
            ToFahrenheit(c);
            // Reached only when ToFahrenheit returned instead of throwing.
            ADD_FAILURE() << "no overflow for " << c;
        } catch (const EOverflow &e) {
            // The exception text is part of what is tested, not just its type.
            EXPECT_STREQ(e.what(), "Floating point overflow");
        }
    }
}

// A typed temperature converts exactly: the decimal as typed, the formula in rationals, the
// result rounded once.
TEST(ConvertTypedTemperature, ExactTexts) {
    using D = TempDirection;
    // The excess over 32 is 9e-321, so the exact Celsius value would be 5e-321. The row expects
    // "0", the same text that the double conversion of 32 gives.
    const std::string justAbove32 = "32." + std::string(320, '0') + "9";
    // The short results come from exact rational arithmetic. For example, -17.8 * 9 / 5 = -32.04,
    // and adding 32 gives exactly -0.04. In the tiny-difference row, an excess of 9e-36 over 32
    // becomes 9e-36 * 5 / 9 = 5e-36.
    const struct {
        const char *name;
        D direction;
        const char *typed, *shown;
    } rows[] = {
        {"cancels to a short decimal", D::CelsiusToFahrenheit, "-17.8", "-0.04"},
        {"cancels across zero", D::CelsiusToFahrenheit, "-17.6", "0.32"},
        {"body temperature back", D::FahrenheitToCelsius, "98.6", "37"},
        {"body temperature", D::CelsiusToFahrenheit, "37", "98.6"},
        {"the crossing point", D::CelsiusToFahrenheit, "-40", "-40"},
        {"the crossing point back", D::FahrenheitToCelsius, "-40", "-40"},
        {"absolute zero", D::CelsiusToFahrenheit, "-273.15", "-459.67"},
        {"absolute zero back", D::FahrenheitToCelsius, "-459.67", "-273.15"},
        {"freezing", D::CelsiusToFahrenheit, "0", "32"},
        {"boiling back", D::FahrenheitToCelsius, "212", "100"},
        {"repeating", D::FahrenheitToCelsius, "100", "37.7777777777778"},
        {"repeating negative", D::FahrenheitToCelsius, "0", "-17.7777777777778"},
        {"blanks around", D::CelsiusToFahrenheit, "  36.6 ", "97.88"},
        {"full-width", D::CelsiusToFahrenheit, "－１７．８", "-0.04"},
        {"exponent", D::CelsiusToFahrenheit, "1e300", "1.8E300"},
        {"near the top of the range", D::CelsiusToFahrenheit, "9.9e307", "1.782E308"},
        {"tiny difference shown", D::FahrenheitToCelsius, "32.000000000000000000000000000000000009",
         "5E-36"},
        {"too small for a double: as before", D::FahrenheitToCelsius, justAbove32.c_str(), "0"},
    };
    // The row name is streamed so that a failing row is identifiable.
    for (const auto &row : rows)
        EXPECT_EQ(ConvertTypedTemperature(row.typed, row.direction), row.shown) << row.name;
}

TEST(ConvertTypedTemperature, ErrorsAsBefore) {
    // The lambda passes when ConvertTypedTemperature throws an Exception whose ClassName equals
    // cls. If the call returns normally, it records a failure.
    const auto raises = [](const char *typed, TempDirection direction, std::string_view cls) {
        try {
            ConvertTypedTemperature(typed, direction);
            ADD_FAILURE() << typed << ": no error";
        } catch (const Exception &e) {
            EXPECT_EQ(e.ClassName(), cls) << typed;
        }
    };
    // Empty text and text of blanks only are both format errors, not zero.
    raises("", TempDirection::CelsiusToFahrenheit, "EConvertError");
    raises("  ", TempDirection::CelsiusToFahrenheit, "EConvertError");
    // A sign in the middle, a lone point and an exponent without digits are also refused as format
    // errors.
    raises("1-2", TempDirection::CelsiusToFahrenheit, "EConvertError");
    raises(".", TempDirection::CelsiusToFahrenheit, "EConvertError");
    raises("1e", TempDirection::FahrenheitToCelsius, "EConvertError");
    // 1e400 is too large for a double as typed, so the error is an overflow rather than a format
    // error.
    raises("1e400", TempDirection::FahrenheitToCelsius, "EOverflow");
    // 1e308 C gives 1.8e308 F, which is past the double range.
    raises("1e308", TempDirection::CelsiusToFahrenheit, "EOverflow");
    // Below absolute zero before anything else.
    raises("-1.7e308", TempDirection::CelsiusToFahrenheit, "EBelowAbsoluteZero");
    // In this direction (-1.7e308 - 32) * 5 / 9 would fit in a double. It is still far below
    // -459.67 F, so the same class is expected.
    raises("-1.7e308", TempDirection::FahrenheitToCelsius, "EBelowAbsoluteZero");
}

// The kelvin beside the two scales, and every temperature below absolute zero refused with
// the Chinese message the error handler shows as it is.
TEST(ConvertTypedTemperature, KelvinAndAbsoluteZero) {
    using S = TempScale;
    // Worked values: 300 K - 273.15 = 26.85 C, and 98.6 F is 37 C, which is 310.15 K. The "just
    // below" row is 1e-22 under -273.15, which a double would read as -273.15 itself. The expected
    // refusal therefore shows that the bound is checked on the exact typed value.
    const struct {
        const char *name;
        S from, to;
        const char *typed, *shown; // shown nullptr: refused
    } rows[] = {
        {"kelvin to celsius", S::Kelvin, S::Celsius, "300", "26.85"},
        {"kelvin to fahrenheit", S::Kelvin, S::Fahrenheit, "0", "-459.67"},
        {"celsius to kelvin", S::Celsius, S::Kelvin, "-273.15", "0"},
        {"fahrenheit to kelvin", S::Fahrenheit, S::Kelvin, "98.6", "310.15"},
        {"below in kelvin", S::Kelvin, S::Celsius, "-0.01", nullptr},
        {"below in celsius", S::Celsius, S::Fahrenheit, "-500", nullptr},
        {"just below in celsius", S::Celsius, S::Kelvin, "-273.1500000000000000000001", nullptr},
        {"below in fahrenheit", S::Fahrenheit, S::Celsius, "-459.68", nullptr},
    };
    for (const auto &row : rows) {
        if (row.shown) {
            // A row with a shown value must convert to exactly that text.
            EXPECT_EQ(ConvertTypedTemperature(row.typed, row.from, row.to), row.shown) << row.name;
            continue;
        }
        try {
            ConvertTypedTemperature(row.typed, row.from, row.to);
            ADD_FAILURE() << row.name << ": converted";
        } catch (const EBelowAbsoluteZero &e) {
            // rfind with position 0 can only match at the start, so this checks that the message
            // begins with the expected text.
            EXPECT_EQ(e.Message().rfind("低于绝对零度", 0), 0u) << row.name;
        }
    }
}

namespace {

// Whether shown is v rounded once to 15 significant digits, ties away from zero: read back,
// at most 15 digits, on the grid of v's 15th digit, and the nearest such number.
bool IsRoundedOnce(const std::string &shown, const mpq_class &v) {
    // Everything before 'E' is the mantissa. Text without an exponent keeps the whole string.
    std::string mantissa = shown.substr(0, shown.find('E'));
    long exponent =
        shown.find('E') == std::string::npos ? 0 : std::stol(shown.substr(shown.find('E') + 1));
    // Removing the point lowers the exponent by the number of fraction digits. For example,
    // "1.782E308" becomes mantissa 1782 with exponent 305.
    if (const auto point = mantissa.find('.'); point != std::string::npos) {
        exponent -= static_cast<long>(mantissa.size() - point - 1);
        mantissa.erase(point, 1);
    }
    // Gives 10^n as an exact rational, using 1 / 10^|n| for negative n.
    const auto power = [](long n) {
        mpz_class p;
        mpz_ui_pow_ui(p.get_mpz_t(), 10, static_cast<unsigned long>(std::labs(n)));
        return n >= 0 ? mpq_class(p) : mpq_class(1, p);
    };
    const mpq_class value = mpq_class(mpz_class(mantissa, 10)) * power(exponent);
    // Zero has no leading digit to fix the grid, so it must read back as exactly zero.
    if (v == 0)
        return value == 0;
    // The two loops find e10 such that 10^e10 <= |v| < 10^(e10+1). For example, v = 37.77... gives
    // e10 = 1.
    long e10 = 0;
    while (power(e10) > abs(v))
        --e10;
    while (power(e10 + 1) <= abs(v))
        ++e10;
    // The step is one unit of the 15th significant digit. For e10 = 1 it is 1e-13, which is why
    // "37.7777777777778" carries 13 decimals.
    const mpq_class step = power(e10 - 14);
    // Text off the step grid has more than 15 significant digits and fails.
    if (mpq_class(value / step).get_den() != 1)
        return false;
    const mpq_class distance = abs(mpq_class(value - v)), half = step / 2;
    // The value must be the grid point nearest v. An exact half-step tie passes only when the
    // value lies farther from zero than v.
    return distance < half || (distance == half && abs(value) > abs(v));
}

} // namespace

// Random typed decimals, both directions, against the rational formulas evaluated here.
TEST(ConvertTypedTemperature, EqualsTheExactValueRoundedOnce) {
    // The fixed seed makes every run draw the same 100000 inputs.
    std::mt19937_64 random(7);
    for (int i = 0; i < 100000; ++i) {
        const bool negative = random() % 2 != 0;
        std::string digits;
        // Between 1 and 18 digits, with leading zeros allowed.
        const int count = 1 + static_cast<int>(random() % 18);
        for (int k = 0; k < count; ++k)
            digits += static_cast<char>('0' + random() % 10);
        // The fraction length is below the digit count, so at least one digit stays before the
        // point.
        const std::size_t fraction = random() % digits.size(); // digits after the point
        std::string typed = (negative ? "-" : "") + digits;
        if (fraction > 0)
            typed.insert(typed.size() - fraction, ".");
        mpz_class scale;
        mpz_ui_pow_ui(scale.get_mpz_t(), 10, fraction);
        // The typed value is the digit string read as an integer over 10^fraction. canonicalize
        // reduces the fraction, as GMP requires before further arithmetic.
        mpq_class typedValue(mpz_class(digits, 10), scale);
        typedValue.canonicalize();
        if (negative)
            typedValue = -typedValue;
        // Even iterations convert C to F and odd ones F to C.
        const bool toFahrenheit = i % 2 == 0;
        // 5463/20 is 273.15 and 45967/100 is 459.67, so this is the exact kelvin value of the
        // typed temperature.
        const mpq_class kelvin = toFahrenheit
                                     ? mpq_class(typedValue + mpq_class(5463, 20))
                                     : mpq_class((typedValue + mpq_class(45967, 100)) * 5 / 9);
        // Any input below absolute zero must be refused rather than converted.
        if (kelvin < 0) {
            ASSERT_THROW(ConvertTypedTemperature(typed, toFahrenheit
                                                            ? TempDirection::CelsiusToFahrenheit
                                                            : TempDirection::FahrenheitToCelsius),
                         EBelowAbsoluteZero)
                << typed;
            continue;
        }
        // The expected result is the exact rational formula, not a double computation.
        const mpq_class exactResult = toFahrenheit ? mpq_class(typedValue * 9 / 5 + 32)
                                                   : mpq_class((typedValue - 32) * 5 / 9);
        const std::string shown =
            ConvertTypedTemperature(typed, toFahrenheit ? TempDirection::CelsiusToFahrenheit
                                                        : TempDirection::FahrenheitToCelsius);
        ASSERT_TRUE(IsRoundedOnce(shown, exactResult))
            << typed << (toFahrenheit ? " C -> F " : " F -> C ") << shown;
    }
}
