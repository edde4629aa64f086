// Exact factors, decimals read exactly, and the one rounding to 15 digits: tables of named
// rows, and the 128-bit path held equal to the GMP path over random operands.
#include "ExactNumber.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace metrivo;
using exact::Rounded;

namespace {

// Reads a decimal string, so table rows can hold integers wider than 64 bits.
mpz_class Z(const char *digits) {
    return mpz_class(digits, 10);
}

// Returns 2^n exactly, used to build the edges of the double range.
mpz_class PowerOfTwo(unsigned long n) {
    return mpz_class(1) << n;
}

// Turns a result into one comparable string: out-of-range results become a signed label and normal
// ones their shown text. Results from different paths can then be compared with a single string
// equality.
std::string Describe(const Rounded &r) {
    switch (r.Range) {
    case Rounded::Kind::TooLarge:
        return r.Negative ? "-too large" : "too large";
    case Rounded::Kind::TooSmall:
        return r.Negative ? "-too small" : "too small";
    case Rounded::Kind::Normal:
        break;
    }
    return r.Text();
}

} // namespace

// A row with a null canonical form must be refused. Accepted text is written back in lowest terms,
// with a denominator of 1 and π^0 dropped. Zero, a sign, a decimal point, blanks, a power that is
// too large or has too many digits, and π written as a bare name are all refused.
TEST(ExactFactor, ReadsAndWritesTheStoredGrammar) {
    const struct {
        const char *name, *text, *canonical; // canonical nullptr: refused
    } rows[] = {
        {"integer", "1000", "1000"},
        {"ratio", "1/3", "1/3"},
        {"ratio put in lowest terms", "2/6", "1/3"},
        {"denominator 1 left out", "7/1", "7"},
        {"power of π", "1/180*π^1", "1/180*π^1"},
        {"negative power of π", "96939420213600000*π^-1", "96939420213600000*π^-1"},
        {"π^0 left out", "4*π^0", "4"},
        {"leading zeros read", "007/010", "7/10"},
        {"empty", "", nullptr},
        {"zero", "0", nullptr},
        {"zero numerator", "0/5", nullptr},
        {"zero denominator", "1/0", nullptr},
        {"sign", "-1", nullptr},
        {"decimal point", "1.5", nullptr},
        {"blank", " 1", nullptr},
        {"two slashes", "1/3/4", nullptr},
        {"power without digits", "1/3*π^", nullptr},
        {"power out of range", "1*π^65", nullptr},
        {"power too long", "1*π^0001", nullptr},
        {"catalogue notation", "π/180", nullptr},
        {"letters", "abc", nullptr},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const auto factor = ExactFactor::Parse(row.text);
        ASSERT_EQ(factor.has_value(), row.canonical != nullptr);
        if (factor) {
            EXPECT_EQ(factor->Text(), row.canonical);
            // Round trip: the canonical text must parse back to an equal factor.
            EXPECT_EQ(ExactFactor::Parse(factor->Text()), factor); // round trip
        }
    }
}

// The expected doubles are the nearest representable values to the exact factor, not the result of
// doing the arithmetic in doubles.
TEST(ExactFactor, NearestDoubleIsCorrectlyRounded) {
    const struct {
        const char *name, *text;
        std::optional<double> nearest;
    } rows[] = {
        {"one", "1", 1.0},
        {"a third", "1/3", 1.0 / 3},
        {"a degree", "1/180*π^1", 0.017453292519943295},
        {"a parsec in astronomical units", "648000*π^-1", 206264.80624709636},
        {"π squared", "1*π^2", 9.869604401089358},
        {"beyond 53 bits", "18014398509481985/18014398509481984", 1.0},
        {"half-way above 1 ties to even", "9007199254740993/9007199254740992", 1.0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ExactFactor::Parse(row.text)->NearestDouble(), row.nearest);
    }
    // 10^400 is beyond the double range, and so is its reciprocal at the small end, so both report
    // no nearest double instead of giving infinity or zero.
    const std::string huge = "1" + std::string(400, '0');
    EXPECT_EQ(ExactFactor::Parse(huge)->NearestDouble(), std::nullopt);
    EXPECT_EQ(ExactFactor::Parse("1/" + huge)->NearestDouble(), std::nullopt);
}

// 381/1250 × 1/3 = 381/3750, which reduces to 127/1250. Dividing π^1/180 by π^1 cancels the powers
// of π and leaves 1/180.
TEST(ExactFactor, MultipliesAndDividesExactly) {
    const auto foot = *ExactFactor::Parse("381/1250");
    const auto third = *ExactFactor::Parse("1/3");
    EXPECT_EQ((foot * third).Text(), "127/1250");
    EXPECT_EQ((third / third).Text(), "1");
    EXPECT_EQ((*ExactFactor::Parse("1/180*π^1") / *ExactFactor::Parse("1*π^1")).Text(), "1/180");
}

// A user's unit: the typed ratio exactly, times the reference unit's exact factor.
TEST(ExactFactor, FromTheRatioAUserTypes) {
    // Typed ratios take decimals and exponents and are kept exact: 0.45359237 becomes
    // 45359237/10^8, and 1.5/0.25 becomes 6. Zero, negative and unreadable ratios give no factor.
    const struct {
        const char *name, *typed, *factor; // factor nullptr: none
    } rows[] = {
        {"fraction", "1/3", "1/3"},
        {"decimal", "0.45359237", "45359237/100000000"},
        {"exponent", "1e3", "1000"},
        {"decimals on both sides", "1.5/0.25", "6"},
        {"plus sign", "+2", "2"},
        {"zero", "0", nullptr},
        {"negative", "-1", nullptr},
        {"zero divisor", "1/0", nullptr},
        {"two slashes", "1/2/3", nullptr},
        {"empty", "", nullptr},
        {"beyond every double", "1e999999999", nullptr},
        {"letters", "1/3a", nullptr},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const auto factor = ExactFactor::FromRatioText(row.typed);
        ASSERT_EQ(factor.has_value(), row.factor != nullptr);
        if (factor) {
            EXPECT_EQ(factor->Text(), row.factor);
        }
    }
    // 1/3 市尺 (itself 1/3 米) is exactly 1/9 米.
    const auto unit = *ExactFactor::FromRatioText("1/3") * *ExactFactor::Parse("1/3");
    EXPECT_EQ(unit.Text(), "1/9");
    // Converting 1 from the 1/9 factor to a default-built factor gives 1/9 to 15 digits, so here
    // the default acts as a factor of 1.
    EXPECT_EQ(exact::Convert(*exact::ReadDecimal("1"), unit, ExactFactor()).Text(),
              "0.111111111111111");
}

// The value read is ±Digits × 10^Exponent. For example, -.5e+3 is -5 × 10^(3−1), so Digits is 5
// and Exponent is 2. Trailing zeros stay in Digits, a lone point reads as zero, an exponent marker
// with no digits counts as 0, and a huge exponent saturates at 10^18.
TEST(ReadDecimal, ReadsTheValidNumberSyntaxExactly) {
    const struct {
        const char *name, *text;
        bool valid;
        bool negative;
        const char *digits;
        long exponent;
    } rows[] = {
        {"whole", "12", true, false, "12", 0},
        {"trailing zeros kept", "12.50", true, false, "1250", -2},
        {"leading zeros dropped", "0001.000", true, false, "1000", -3},
        {"lone point is zero", ".", true, false, "0", 0},
        {"signed with exponent", "-.5e+3", true, true, "5", 2},
        {"exponent without digits", "1e", true, false, "1", 0},
        {"plus sign", "+3", true, false, "3", 0},
        {"long decimal", "123456789.123456789", true, false, "123456789123456789", -9},
        {"small exponent", "-2.5e-3", true, true, "25", -4},
        {"saturated exponent", "1e99999999999999999999", true, false, "1", 1'000'000'000'000'000},
        {"empty", "", false, false, "", 0},
        {"sign alone", "+", false, false, "", 0},
        {"exponent alone", "e5", false, false, "", 0},
        {"two points", "1.2.3", false, false, "", 0},
        {"inner blank", "1 2", false, false, "", 0},
        {"two exponents", "1e5e", false, false, "", 0},
        {"comma", "1,000", false, false, "", 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const auto d = exact::ReadDecimal(row.text);
        ASSERT_EQ(d.has_value(), row.valid);
        if (!d)
            continue;
        EXPECT_EQ(d->Negative, row.negative);
        EXPECT_EQ(d->Digits, Z(row.digits));
        EXPECT_EQ(d->Exponent, row.exponent);
        // The 64-bit reader must agree with the GMP reader whenever the digits fit in 19 decimal
        // places.
        const auto small = exact::ReadSmallDecimal(row.text);
        if (d->Digits.fits_ulong_p() && d->Digits.get_str().size() <= 19) {
            ASSERT_TRUE(small.has_value());
            EXPECT_EQ(small->Digits, d->Digits.get_ui());
            EXPECT_EQ(small->Exponent, d->Exponent);
            EXPECT_EQ(small->Negative, d->Negative);
        }
    }
    // Leading zeros do not count toward the limit: the second call has only 19 significant digits,
    // while the first has 20 and is refused.
    EXPECT_FALSE(exact::ReadSmallDecimal("12345678901234567890")); // 20 digits
    EXPECT_TRUE(exact::ReadSmallDecimal("0000000000000000000001234567890123456789"));
}

// RoundScaled(negative, x, y, e, k) rounds ±x/y × 10^e × π^k once to 15 significant digits, with
// ties going away from zero. For example, 1000000000000005 × 10^-15 has a 5 at its 16th digit and
// becomes 1.00000000000001. Text is positional from 0.0001 to 999999999999999 and scientific
// outside that range. A carry can cross the boundary: 999999999999999.5 rounds to 10^15, which
// prints as 1E15.
TEST(RoundScaled, RoundsOnceTiesAwayFromZero) {
    // The largest double is 2^1024 − 2^971, and this limit is the midpoint between it and 2^1024.
    // Anything at or above it rounds to infinity, so the limit itself is too large and limit − 1
    // is not.
    const mpz_class limit = PowerOfTwo(1024) - PowerOfTwo(970); // a double's infinity starts here
    const struct {
        const char *name;
        bool negative;
        mpz_class x, y;
        long e;
        int k;
        const char *shown;
    } rows[] = {
        {"a tie rounds up", false, Z("1000000000000005"), 1, -15, 0, "1.00000000000001"},
        {"a negative tie rounds down", true, Z("1000000000000005"), 1, -15, 0, "-1.00000000000001"},
        {"just below a tie rounds down", false, Z("10000000000000049999"), 1, -19, 0, "1"},
        {"a tie from a quotient", false, Z("35077852061887500"), Z("20000000000000"), 0, 0,
         "1753.89260309438"},
        {"a third", false, 1, 3, 0, 0, "0.333333333333333"},
        {"two thirds", false, 2, 3, 0, 0, "0.666666666666667"},
        {"carry into a new digit", false, Z("9999999999999995"), 1, -16, 0, "1"},
        {"carry to the scientific form", false, Z("9999999999999995"), 1, -1, 0, "1E15"},
        {"largest positional", false, Z("999999999999999"), 1, 0, 0, "999999999999999"},
        {"smallest positional", false, 1, 1, -4, 0, "0.0001"},
        {"rounds up into positional", false, Z("99999999999999999"), 1, -21, 0, "0.0001"},
        {"below positional", false, Z("99999999999999949"), 1, -21, 0, "9.99999999999999E-5"},
        {"zero", true, 0, 7, 5, 0, "0"},
        {"π", false, 1, 1, 0, 1, "3.14159265358979"},
        {"1/π", false, 1, 1, 0, -1, "0.318309886183791"},
        {"π squared", false, 1, 1, 0, 2, "9.86960440108936"},
        {"a degree in radians", false, 1, 180, 0, 1, "0.0174532925199433"},
        {"a radian in degrees", false, 180, 1, 0, -1, "57.2957795130823"},
        {"the largest double", false, limit - PowerOfTwo(970), 1, 0, 0, "1.79769313486232E308"},
        {"just below infinity", false, limit - 1, 1, 0, 0, "1.79769313486232E308"},
        {"infinity", false, limit, 1, 0, 0, "too large"},
        {"negative infinity", true, limit, 1, 0, 0, "-too large"},
        {"far beyond", false, 1, 1, 1'000'000'000'000, 0, "too large"},
        {"far beyond with π", false, 1, 1, 1'000'000'000'000, 1, "too large"},
        {"smallest normal", false, 1, PowerOfTwo(1022), 0, 0, "2.2250738585072E-308"},
        {"just below the smallest normal", false, 1, PowerOfTwo(1022) + 1, 0, 0, "too small"},
        {"far below", true, 1, 1, -1'000'000'000'000, 0, "-too small"},
        {"π beyond the double range", false, 1, 1, 308, 1, "too large"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Describe(exact::RoundScaled(row.negative, row.x, row.y, row.e, row.k)),
                  row.shown);
    }
}

// The fast path and the GMP path agree wherever the fast one answers, ties included.
TEST(RoundQuotient128, AgreesWithTheGmpPath) {
    using U128 = unsigned __int128;
    // A fixed seed makes any failing operands reproducible.
    std::mt19937_64 random(20261214);
    // Keeps the low bits of a random 128-bit value. The guard avoids shifting by 128, which would
    // be undefined.
    const auto wide = [&](int bits) {
        U128 v = (U128(random()) << 64) | random();
        return bits >= 128 ? v : v & ((U128(1) << bits) - 1);
    };
    // mpz_class is built from the high 64 bits, shifted up by 64, then given the low 64 bits.
    const auto toMpz = [](U128 v) {
        mpz_class z(static_cast<unsigned long>(v >> 64));
        z <<= 64;
        return mpz_class(z + static_cast<unsigned long>(v));
    };
    constexpr std::uint64_t kPow10[] = {1,         10,         100,         1000,
                                        10000,     100000,     1000000,     10000000,
                                        100000000, 1000000000, 10000000000, 100000000000};
    int answered = 0, ties = 0;
    for (int i = 0; i < 200000; ++i) {
        U128 x, y;
        // Every fourth case builds a tie. digits has 15 digits, from 10^14 to 10^15 − 1, and
        // appending a 5 puts the tie at the 16th digit. Scaling by powers of ten keeps it a tie:
        // 1234567890123455 / 10^3 has its 5 exactly where rounding decides.
        if (i % 4 == 0) {
            // d.5 × 10^j over a power of ten: an exact tie at the 15th digit.
            const std::uint64_t digits = 100'000'000'000'000 + random() % 900'000'000'000'000;
            x = (U128(digits) * 10 + 5) * kPow10[random() % 6];
            y = kPow10[random() % 12];
            ++ties;
        } else {
            x = wide(1 + static_cast<int>(random() % 127));
            y = wide(1 + static_cast<int>(random() % 90));
            // A zero divisor would make the quotient undefined, so it is replaced by 1.
            if (y == 0)
                y = 1;
        }
        const bool negative = random() % 2 != 0;
        // Decimal exponents range from -40 to 40.
        const long e = static_cast<long>(random() % 81) - 40;
        const auto fast = exact::RoundQuotient128(negative, x, y, e);
        // The fast path may decline; only the cases it answers are compared with the GMP path.
        if (!fast)
            continue;
        ++answered;
        const Rounded slow = exact::RoundScaled(negative, toMpz(x), toMpz(y), e, 0);
        ASSERT_EQ(Describe(*fast), Describe(slow))
            << toMpz(x).get_str() << " / " << toMpz(y).get_str() << " e" << e;
    }
    // The fast path must answer at least three quarters of the 200000 cases, or it no longer
    // covers the common case.
    EXPECT_GT(answered, 150000); // the fast path answers the common case
    EXPECT_GT(ties, 0);
}

// The result is value × from / to, rounded once. 1000 / 1852 = 0.539956803455724; -2.5e-3 × 1852 /
// 1000 = -0.00463; and 180 × π/180 gives π. Exponents far outside the double range give labels
// instead of infinity or zero.
TEST(Convert, UsesBothFactorsExactly) {
    const auto km = *ExactFactor::Parse("1000");
    const auto nmi = *ExactFactor::Parse("1852");
    const auto degree = *ExactFactor::Parse("1/180*π^1");
    const auto radian = *ExactFactor::Parse("1");
    const auto convert = [](const char *text, const ExactFactor &from, const ExactFactor &to) {
        return Describe(exact::Convert(*exact::ReadDecimal(text), from, to));
    };
    EXPECT_EQ(convert("1", km, nmi), "0.539956803455724");
    EXPECT_EQ(convert("-2.5e-3", nmi, km), "-0.00463");
    EXPECT_EQ(convert("180", degree, radian), "3.14159265358979");
    EXPECT_EQ(convert("90", degree, degree), "90");
    EXPECT_EQ(convert("1e400", km, nmi), "too large");
    EXPECT_EQ(convert("1e-99999999999", km, nmi), "too small");
}

// Applies 9/5 × x + 32 in rationals. For example, -17.8 × 9/5 = -32.04, and adding 32 gives
// exactly -0.04. A value very close to -160/9 keeps its tiny residue, 1.4E-22, where a double
// calculation would not.
TEST(Affine, IsExactForEveryTypedDecimal) {
    const exact::Affine toFahrenheit{mpq_class(9, 5), mpq_class(32)};
    const auto apply = [&](const char *text) {
        return Describe(toFahrenheit.Apply(*exact::ReadDecimal(text)));
    };
    EXPECT_EQ(apply("-17.8"), "-0.04");
    EXPECT_EQ(apply("-17.6"), "0.32");
    EXPECT_EQ(apply("-40"), "-40");
    EXPECT_EQ(apply("-17.7777777777777777777777"), "1.4E-22");
    EXPECT_EQ(apply("-160e-1"), "3.2");
    // Negligible beside the offset, or dwarfing it: still decided without huge numbers.
    EXPECT_EQ(apply("1e-99999999999"), "32");
    EXPECT_EQ(apply("1e99999999999"), "too large");
}
