/*
 * Checks ToFahrenheit and ToCelsius through GeneralNumberText, the text the tool shows, first over
 * a table of common and extreme temperatures and then at the edge of the double range. Results are
 * written to fifteen significant digits, e.g. 100 °F gives 37.7777777777778. A result that still
 * fits a double converts even when c × 9 alone would not fit, and one that does not fit throws
 * EOverflow with a fixed message.
 */
#include "TempConvert.h"
#include "Exceptions.h"
#include "NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace metrivo;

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
    // A failure names the direction and the source; for -1e-20 °F the tiny offset is lost in
    // rounding and the text equals that of 0 °F.
    for (const auto &c : cases) {
        const double result = c.toFahrenheit ? ToFahrenheit(c.source) : ToCelsius(c.source);
        EXPECT_EQ(GeneralNumberText(result), c.text)
            << (c.toFahrenheit ? "C->F " : "F->C ") << c.source;
    }
}

// c * 9 runs past the double range for c near the top; the 80-bit intermediate does not,
// so only a result that itself does not fit a double overflows.
TEST(TempConvert, ExtendedIntermediateAndOverflow) {
    // 9.9e307 × 9 is beyond the largest double (about 1.797e308), but 9.9e307 × 1.8 + 32 gives
    // 1.782e308, which fits.
    EXPECT_EQ(GeneralNumberText(ToFahrenheit(9.9e307)), "1.782E308");
    EXPECT_EQ(GeneralNumberText(ToFahrenheit(-9.9e307)), "-1.782E308");
    EXPECT_TRUE(std::isfinite(ToCelsius(std::numeric_limits<double>::max())));
    EXPECT_TRUE(std::isfinite(ToCelsius(std::numeric_limits<double>::lowest())));

    // Each of these gives at least 1e308 × 1.8 = 1.8e308, above the largest double, so each must
    // throw.
    for (double c : {1e308, -1e308, std::numeric_limits<double>::max()}) {
        try {
            ToFahrenheit(c);
            ADD_FAILURE() << "no overflow for " << c;
        } catch (const EOverflow &e) {
            EXPECT_STREQ(e.what(), "Floating point overflow");
        }
    }
}
