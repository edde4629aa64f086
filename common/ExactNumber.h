#pragma once
// Exact numbers for conversions, Qt-free: a typed decimal read exactly, a unit's factor held
// as a rational times a power of π, and a result rounded once to the 15 significant digits
// of the general number text (ties away from zero) straight from the exact value, never
// through a double. GMP holds the rationals; MPFR brackets the powers of π.

#include <gmpxx.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace metrivo {

// A unit's exact base factor: Ratio × π^PiPower, Ratio > 0 in lowest terms.
//
// Its text, as the unit database stores it (table DWJQ, column JQBZ):
//   factor  = ratio [ "*π^" power ]
//   ratio   = integer [ "/" integer ]
//   integer = decimal digits, not all zeros
//   power   = [ "-" ] decimal digits          (|power| at most kMaxPiPower)
// Text() writes the ratio in lowest terms, without "/1" and without "*π^0": "1000", "1/3",
// "201168/125", "1/180*π^1" (a degree in radians), "96939420213600000*π^-1".
class ExactFactor {
public:
    static constexpr int kMaxPiPower = 64;

    ExactFactor() = default; // 1
    // ratio > 0; it is put in lowest terms.
    ExactFactor(mpq_class ratio, int piPower);

    // The factor a text in the grammar above denotes (a ratio not in lowest terms is read
    // too); nothing for any other text, a zero or a power of π out of range. Linear in the
    // text's length.
    static std::optional<ExactFactor> Parse(std::string_view text);

    // The ratio a user types for a unit: a decimal in the valid-number syntax, or two of
    // them around one "/" ("1/3", "0.5", "1e3/7"). Nothing for another text, for a value
    // that is not positive, or one beyond 10^±400 (no double holds it).
    static std::optional<ExactFactor> FromRatioText(std::string_view text);

    std::string Text() const;
    const mpq_class &Ratio() const { return ratio_; }
    int PiPower() const { return piPower_; }

    // The double nearest to the exact value (ties to even) when that is a normal double,
    // else nothing. Correctly rounded also where π stays (MPFR, bracketed).
    std::optional<double> NearestDouble() const;

    // Numerator and denominator when both fit 64 bits, else 0: the engine's fast path.
    std::uint64_t SmallNumerator() const { return smallNum_; }
    std::uint64_t SmallDenominator() const { return smallDen_; }

    friend ExactFactor operator*(const ExactFactor &a, const ExactFactor &b);
    friend ExactFactor operator/(const ExactFactor &a, const ExactFactor &b);
    friend bool operator==(const ExactFactor &a, const ExactFactor &b) {
        return a.piPower_ == b.piPower_ && a.ratio_ == b.ratio_;
    }

private:
    void Cache();

    mpq_class ratio_{1};
    int piPower_ = 0;
    std::uint64_t smallNum_ = 1, smallDen_ = 1;
};

namespace exact {

// A decimal text read exactly: (-1)^Negative × Digits × 10^Exponent.
struct Decimal {
    bool Negative = false;
    mpz_class Digits; // >= 0
    long Exponent = 0;
};

// The text read by the valid-number syntax (ParseValidNumber's: optional sign, digits with at
// most one ".", a lone "." is 0, optional exponent whose digits may be missing); nothing for
// any other text. An exponent beyond 10^15 in size saturates (such a number is far outside
// every range). No range check. Linear in the text's length.
std::optional<Decimal> ReadDecimal(std::string_view text);

// The same for a text whose significant digits fit 64 bits (at most 19 of them), without
// GMP; nothing for a longer one or an invalid text.
struct SmallDecimal {
    bool Negative = false;
    std::uint64_t Digits = 0;
    long Exponent = 0;
};
std::optional<SmallDecimal> ReadSmallDecimal(std::string_view text);

// A value rounded once to 15 significant digits, or where it lies when a double could not
// hold it: TooLarge from 2^1024 - 2^970 in size on (a double would round to infinity),
// TooSmall below 2^-1022 (a double would be subnormal or 0, non-zero values only).
struct Rounded {
    enum class Kind { Normal, TooLarge, TooSmall };
    Kind Range = Kind::Normal;
    bool Negative = false;
    std::uint64_t Digits = 0; // in [1E14, 1E15); 0 for zero
    int Exponent = 0;         // decimal exponent of the first digit

    // The general number text; valid for Normal only.
    std::string Text() const;
    friend bool operator==(const Rounded &, const Rounded &) = default;
};

// ±x/y × 10^e × π^k rounded once (x >= 0, y > 0, |k| <= kMaxPiPower). A value whose size
// is clearly outside the double range is classified without being computed, so the cost
// stays linear in the operands' length whatever e is. Where k != 0 the value is irrational,
// hence never a tie: MPFR brackets π^k ever more tightly until both ends round alike.
Rounded RoundScaled(bool negative, const mpz_class &x, const mpz_class &y, long e, int k);

// The same for k = 0 with 128-bit operands and no allocation. Nothing when a scaled operand
// would not fit 128 bits or the value lies near either end of the double range; then
// RoundScaled decides.
std::optional<Rounded> RoundQuotient128(bool negative, unsigned __int128 x, unsigned __int128 y,
                                        long e);

// v × from ÷ to, rounded once.
Rounded Convert(const Decimal &v, const ExactFactor &from, const ExactFactor &to);

// The conversion v × Scale + Offset with exact rationals: a temperature scale, or any unit
// whose zero is not the base unit's zero.
struct Affine {
    mpq_class Scale;
    mpq_class Offset;

    // v × Scale + Offset, rounded once.
    Rounded Apply(const Decimal &v) const;
};

// How a unit's value v maps onto its category's base unit: Plain base = v × Factor, Offset
// base = v × Factor + Offset (a temperature scale: base 0 is absolute zero), Reciprocal
// base = Factor ÷ v (fuel economy against fuel consumption). The numbers are DWJQ's LX.
enum class ScaleKind { Plain = 0, Offset = 1, Reciprocal = 2 };

struct UnitScale {
    ScaleKind Kind = ScaleKind::Plain;
    ExactFactor Factor;
    mpq_class Offset{0}; // Offset kind only

    // The offset text as DWJQ.PY stores it: [-]p[/q] in lowest terms ("5463/20", "0").
    static std::string OffsetText(const mpq_class &offset);
    // That text read back (a ratio not in lowest terms too); nothing for any other text.
    // Linear in the text's length.
    static std::optional<mpq_class> ParseOffset(std::string_view text);
};

// v in unit from converted to unit to (of one category), exact, rounded once. Throws
// EBelowAbsoluteZero where an Offset unit takes part and v lies below base 0, EZeroReciprocal
// for v = 0 where a Reciprocal unit takes part (the other side would be infinite), and
// EConvertError for a pair that has no meaning (an Offset unit with a Reciprocal one, or an
// Offset pair whose factors hold π). Cost linear in the operands' length.
Rounded ConvertScaled(const Decimal &v, const UnitScale &from, const UnitScale &to);

} // namespace exact
} // namespace metrivo
