#include "ExactNumber.h"

#include "Exceptions.h"
#include "NumberText.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include <mpfr.h>

namespace metrivo {

namespace {

using U128 = unsigned __int128;

constexpr std::uint64_t kLow = 100'000'000'000'000; // 10^14: the smallest 15-digit integer
constexpr long kSaturatedExponent = 1'000'000'000'000'000;
// Values whose decimal exponent is estimated beyond this are classified without being
// computed: the estimate is off by at most 3, and the double range ends near 10^±308.
constexpr long kClassifyBeyond = 400;

constexpr std::array<U128, 39> kPow10 = [] {
    std::array<U128, 39> powers{};
    U128 p = 1;
    for (U128 &power : powers) {
        power = p;
        p *= 10;
    }
    return powers;
}();

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The valid-number syntax; onDigit sees every mantissa digit in order and may refuse.
template <class OnDigit>
bool ScanDecimal(std::string_view s, OnDigit onDigit, bool &negative, long &exponent) {
    std::size_t i = 0;
    negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    bool point = false, digit = false;
    long fraction = 0;
    for (; i < s.size(); ++i) {
        if (IsDigit(s[i])) {
            digit = true;
            fraction += point ? 1 : 0;
            if (!onDigit(s[i]))
                return false;
        } else if (s[i] == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!digit && !point)
        return false;
    long power = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool down = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            down = s[i++] == '-';
        for (; i < s.size() && IsDigit(s[i]); ++i)
            power = std::min(power * 10 + (s[i] - '0'), kSaturatedExponent);
        if (down)
            power = -power;
    }
    if (i != s.size())
        return false;
    exponent = power - fraction;
    return true;
}

// Decimal digits of x >= 1: the bit length gives the count or one less.
int Digits128(U128 x) {
    const std::uint64_t high = static_cast<std::uint64_t>(x >> 64);
    const int bits = high != 0 ? 128 - std::countl_zero(high)
                               : 64 - std::countl_zero(static_cast<std::uint64_t>(x));
    const int t = (bits * 1233) >> 12; // floor(bits * log10(2)) for bits <= 128
    return t + (x >= kPow10[static_cast<std::size_t>(t)] ? 1 : 0);
}

// Decimal digits of an integer, exact or one too many (GMP's rule for base 10).
long SizeInBase10(const mpz_class &x) {
    return static_cast<long>(mpz_sizeinbase(x.get_mpz_t(), 10));
}

mpz_class Pow10(long n) {
    assert(n >= 0);
    mpz_class p;
    mpz_ui_pow_ui(p.get_mpz_t(), 10, static_cast<unsigned long>(n));
    return p;
}

// q = floor(value × 10^c) with 10^15 <= q < 10^19, the value's decimal exponent being e10
// = digits(q) - 1 - c + e: the 15 digits rounded from q. Digits beyond the 15th in q, with
// the remainder below q, decide the rounding: a tie needs them to be exactly 5, 50, 500 ...
// and the remainder 0, and either way (tie or more) the result goes up, away from zero.
struct Scaled {
    std::uint64_t digits;
    int exponent;   // of the rounded digits
    long unrounded; // floor(log10(value))
};

Scaled RoundDigits(std::uint64_t q, long c, long e) {
    assert(q >= kLow * 10);
    const int nd = Digits128(q);
    // Divisions by constants: multiplications, where a variable divisor would divide.
    std::uint64_t digits = 0, rest = 0, half = 0;
    switch (nd - 15) {
    case 1:
        digits = q / 10, rest = q % 10, half = 5;
        break;
    case 2:
        digits = q / 100, rest = q % 100, half = 50;
        break;
    case 3:
        digits = q / 1000, rest = q % 1000, half = 500;
        break;
    default:
        assert(nd - 15 == 4);
        digits = q / 10000, rest = q % 10000, half = 5000;
        break;
    }
    const long e10 = nd - 1 - c + e;
    long exponent = e10;
    if (rest >= half && ++digits == kLow * 10) {
        digits = kLow;
        ++exponent;
    }
    return {digits, static_cast<int>(std::clamp(exponent, -9999L, 9999L)), e10};
}

exact::Rounded Outside(exact::Rounded::Kind kind, bool negative) {
    exact::Rounded r;
    r.Range = kind;
    r.Negative = negative;
    return r;
}

// x/y (x > 0, y > 0) rounded once, with its place against the double range decided
// exactly at the two ends.
exact::Rounded RoundRational(bool negative, const mpz_class &x, const mpz_class &y) {
    using Kind = exact::Rounded::Kind;
    assert(x > 0 && y > 0);
    // Each size is exact or one too many, so 17 - da + db puts the quotient in [10^15, 10^19).
    const long c = 17 - SizeInBase10(x) + SizeInBase10(y);
    const mpz_class q = c >= 0 ? mpz_class(x * Pow10(c) / y) : mpz_class(x / (y * Pow10(-c)));
    assert(mpz_fits_ulong_p(q.get_mpz_t()));
    const Scaled s = RoundDigits(mpz_get_ui(q.get_mpz_t()), c, 0);
    if (s.unrounded > DBL_MAX_10_EXP)
        return Outside(Kind::TooLarge, negative);
    if (s.unrounded == DBL_MAX_10_EXP) {
        // A double rounds to infinity from 2^1024 - 2^970 (half an ulp above DBL_MAX) on.
        const mpz_class limit = (mpz_class(1) << 1024) - (mpz_class(1) << 970);
        if (x >= limit * y)
            return Outside(Kind::TooLarge, negative);
    }
    if (s.unrounded < DBL_MIN_10_EXP - 1)
        return Outside(Kind::TooSmall, negative);
    if (s.unrounded == DBL_MIN_10_EXP - 1 && mpz_class(x << 1022) < y)
        return Outside(Kind::TooSmall, negative);
    return {Kind::Normal, negative, s.digits, s.exponent};
}

// An MPFR number that frees itself.
class Real {
public:
    explicit Real(mpfr_prec_t precision) { mpfr_init2(x_, precision); }
    ~Real() { mpfr_clear(x_); }
    Real(const Real &) = delete;
    Real &operator=(const Real &) = delete;
    mpfr_ptr get() { return x_; }

private:
    mpfr_t x_;
};

// m × 2^e as a fraction num/den, multiplied into the given side.
void MultiplyPowerOfTwo(mpz_class &num, mpz_class &den, const mpz_class &m, mpfr_exp_t e) {
    num *= m;
    if (e >= 0)
        num <<= static_cast<mp_bitcnt_t>(e);
    else
        den <<= static_cast<mp_bitcnt_t>(-e);
}

// x/y × π^k for k != 0. π^k is irrational (π is transcendental), and so is the value: it
// is never a rounding midpoint nor an end of the double range, all of which are rational.
// A bracket [lo, hi] of π^|k| at p bits gives exact rational bounds of the value; rounding
// is monotone, so when both bounds round alike the value rounds so too. The bracket's
// width falls as 2^-p and the value stands a fixed positive distance from the nearest
// boundary, so doubling p ends the loop; 64 bits nearly always decide at once.
exact::Rounded RoundWithPi(bool negative, const mpz_class &x, const mpz_class &y, int k) {
    const unsigned long power = static_cast<unsigned long>(std::abs(k));
    exact::Rounded lastLow;
    for (mpfr_prec_t precision = 64; precision <= (1 << 18); precision *= 2) {
        Real piLow(precision), piHigh(precision);
        mpfr_const_pi(piLow.get(), MPFR_RNDD);
        mpfr_pow_ui(piLow.get(), piLow.get(), power, MPFR_RNDD);
        mpfr_const_pi(piHigh.get(), MPFR_RNDU);
        mpfr_pow_ui(piHigh.get(), piHigh.get(), power, MPFR_RNDU);
        mpz_class mLow, mHigh;
        const mpfr_exp_t eLow = mpfr_get_z_2exp(mLow.get_mpz_t(), piLow.get());
        const mpfr_exp_t eHigh = mpfr_get_z_2exp(mHigh.get_mpz_t(), piHigh.get());
        // Dividing by π^|k| swaps which end of the bracket gives the lower bound.
        mpz_class lowNum = x, lowDen = y, highNum = x, highDen = y;
        if (k > 0) {
            MultiplyPowerOfTwo(lowNum, lowDen, mLow, eLow);
            MultiplyPowerOfTwo(highNum, highDen, mHigh, eHigh);
        } else {
            MultiplyPowerOfTwo(lowDen, lowNum, mHigh, eHigh);
            MultiplyPowerOfTwo(highDen, highNum, mLow, eLow);
        }
        lastLow = RoundRational(negative, lowNum, lowDen);
        if (lastLow == RoundRational(negative, highNum, highDen))
            return lastLow;
    }
    return lastLow; // not reached: see above
}

} // namespace

// --- ExactFactor --------------------------------------------------------------------

ExactFactor::ExactFactor(mpq_class ratio, int piPower)
    : ratio_(std::move(ratio)), piPower_(piPower) {
    ratio_.canonicalize();
    assert(ratio_ > 0);
    Cache();
}

void ExactFactor::Cache() {
    const auto small = [](const mpz_class &z) -> std::uint64_t {
        return mpz_fits_ulong_p(z.get_mpz_t()) ? mpz_get_ui(z.get_mpz_t()) : 0;
    };
    smallNum_ = small(ratio_.get_num());
    smallDen_ = small(ratio_.get_den());
    if (smallNum_ == 0 || smallDen_ == 0)
        smallNum_ = smallDen_ = 0;
}

std::optional<ExactFactor> ExactFactor::Parse(std::string_view text) {
    constexpr std::string_view kPi = "*π^";
    const auto integer = [](std::string_view digits) -> std::optional<mpz_class> {
        if (digits.empty() || !std::all_of(digits.begin(), digits.end(), IsDigit))
            return std::nullopt;
        mpz_class z(std::string(digits), 10);
        if (z == 0)
            return std::nullopt;
        return z;
    };
    int piPower = 0;
    const auto piAt = text.find(kPi);
    if (piAt != std::string_view::npos) {
        std::string_view power = text.substr(piAt + kPi.size());
        const bool down = !power.empty() && power.front() == '-';
        power.remove_prefix(down ? 1 : 0);
        if (power.empty() || power.size() > 3 || !std::all_of(power.begin(), power.end(), IsDigit))
            return std::nullopt;
        for (const char c : power)
            piPower = piPower * 10 + (c - '0');
        if (piPower > kMaxPiPower)
            return std::nullopt;
        piPower = down ? -piPower : piPower;
        text = text.substr(0, piAt);
    }
    const auto slash = text.find('/');
    const auto num = integer(text.substr(0, slash));
    const auto den = slash == std::string_view::npos ? std::optional<mpz_class>(1)
                                                     : integer(text.substr(slash + 1));
    if (!num || !den)
        return std::nullopt;
    return ExactFactor(mpq_class(*num, *den), piPower);
}

std::optional<ExactFactor> ExactFactor::FromRatioText(std::string_view text) {
    const auto side = [](std::string_view part) -> std::optional<mpq_class> {
        const auto d = exact::ReadDecimal(part);
        if (!d || d->Negative || d->Digits == 0)
            return std::nullopt;
        const long size = SizeInBase10(d->Digits) + d->Exponent;
        if (size > kClassifyBeyond || size < -kClassifyBeyond)
            return std::nullopt;
        mpq_class q(d->Digits);
        if (d->Exponent >= 0)
            q *= Pow10(d->Exponent);
        else
            q /= Pow10(-d->Exponent);
        return q;
    };
    const auto slash = text.find('/');
    const auto num = side(text.substr(0, slash));
    const auto den = slash == std::string_view::npos ? std::optional<mpq_class>(1)
                                                     : side(text.substr(slash + 1));
    if (!num || !den)
        return std::nullopt;
    return ExactFactor(*num / *den, 0);
}

std::string ExactFactor::Text() const {
    std::string text = ratio_.get_num().get_str();
    if (ratio_.get_den() != 1)
        text += "/" + ratio_.get_den().get_str();
    if (piPower_ != 0)
        text += "*π^" + std::to_string(piPower_);
    return text;
}

std::optional<double> ExactFactor::NearestDouble() const {
    constexpr std::uint64_t kExactInDouble = std::uint64_t(1) << DBL_MANT_DIG;
    if (piPower_ == 0 && smallNum_ != 0 && smallNum_ <= kExactInDouble &&
        smallDen_ <= kExactInDouble) // both exact doubles: IEEE division rounds once
        return static_cast<double>(smallNum_) / static_cast<double>(smallDen_);
    const auto normal = [](mpfr_ptr x) -> std::optional<double> {
        Real rounded(DBL_MANT_DIG);
        mpfr_set(rounded.get(), x, MPFR_RNDN);
        const mpfr_exp_t e = mpfr_get_exp(rounded.get());
        if (e < DBL_MIN_EXP || e > DBL_MAX_EXP)
            return std::nullopt;
        return mpfr_get_d(rounded.get(), MPFR_RNDN);
    };
    if (piPower_ == 0) {
        Real r(DBL_MANT_DIG);
        mpfr_set_q(r.get(), ratio_.get_mpq_t(), MPFR_RNDN);
        return normal(r.get());
    }
    // Irrational: bracket it until both ends round to the same double.
    for (mpfr_prec_t precision = 128; precision <= 8192; precision *= 2) {
        std::optional<double> ends[2];
        for (const bool up : {false, true}) {
            const mpfr_rnd_t toward = up ? MPFR_RNDU : MPFR_RNDD;
            const mpfr_rnd_t piToward = (piPower_ > 0) == up ? MPFR_RNDU : MPFR_RNDD;
            Real pi(precision), value(precision);
            mpfr_const_pi(pi.get(), piToward);
            mpfr_pow_ui(pi.get(), pi.get(), static_cast<unsigned long>(std::abs(piPower_)),
                        piToward);
            if (piPower_ > 0) {
                mpfr_mul_q(value.get(), pi.get(), ratio_.get_mpq_t(), toward);
            } else {
                mpfr_set_q(value.get(), ratio_.get_mpq_t(), toward);
                mpfr_div(value.get(), value.get(), pi.get(), toward);
            }
            ends[up ? 1 : 0] = normal(value.get());
        }
        if (!ends[0] || !ends[1])
            return std::nullopt;
        if (*ends[0] == *ends[1])
            return ends[0];
    }
    return std::nullopt;
}

ExactFactor operator*(const ExactFactor &a, const ExactFactor &b) {
    return ExactFactor(a.ratio_ * b.ratio_, a.piPower_ + b.piPower_);
}

ExactFactor operator/(const ExactFactor &a, const ExactFactor &b) {
    return ExactFactor(a.ratio_ / b.ratio_, a.piPower_ - b.piPower_);
}

namespace exact {

// --- Reading decimals ---------------------------------------------------------------

std::optional<Decimal> ReadDecimal(std::string_view text) {
    std::string digits;
    digits.reserve(text.size());
    Decimal d;
    const bool ok = ScanDecimal(
        text,
        [&digits](char c) {
            if (!digits.empty() || c != '0')
                digits += c;
            return true;
        },
        d.Negative, d.Exponent);
    if (!ok)
        return std::nullopt;
    if (!digits.empty())
        d.Digits.set_str(digits, 10);
    return d;
}

std::optional<SmallDecimal> ReadSmallDecimal(std::string_view text) {
    SmallDecimal d;
    int significant = 0;
    const bool ok = ScanDecimal(
        text,
        [&](char c) {
            if (d.Digits == 0 && c == '0')
                return true;
            if (++significant > 19) // 10^19 < 2^64
                return false;
            d.Digits = d.Digits * 10 + static_cast<std::uint64_t>(c - '0');
            return true;
        },
        d.Negative, d.Exponent);
    if (!ok)
        return std::nullopt;
    return d;
}

// --- Rounding -----------------------------------------------------------------------

std::string Rounded::Text() const {
    assert(Range == Kind::Normal);
    return RoundedNumberText(Negative, Digits, Exponent);
}

Rounded RoundScaled(bool negative, const mpz_class &x, const mpz_class &y, long e, int k) {
    assert(x >= 0 && y > 0);
    if (x == 0)
        return {};
    // log10 of the value lies within 3 of this (the sizes are exact or one too many).
    const long estimate = SizeInBase10(x) - SizeInBase10(y) + e +
                          static_cast<long>(std::lround(k * 0.49714987269413385));
    if (estimate > kClassifyBeyond)
        return Outside(Rounded::Kind::TooLarge, negative);
    if (estimate < -kClassifyBeyond)
        return Outside(Rounded::Kind::TooSmall, negative);
    const mpz_class num = e > 0 ? mpz_class(x * Pow10(e)) : x;
    const mpz_class den = e < 0 ? mpz_class(y * Pow10(-e)) : y;
    return k == 0 ? RoundRational(negative, num, den) : RoundWithPi(negative, num, den, k);
}

std::optional<Rounded> RoundQuotient128(bool negative, U128 x, U128 y, long e) {
    assert(y > 0);
    if (x == 0)
        return Rounded{};
    const int da = Digits128(x), db = Digits128(y);
    // With exact digit counts the quotient lands in [10^15, 10^17).
    const int c = 16 - da + db;
    if (c >= 0) {
        if (da + c > 38) // x × 10^c < 10^(da + c) must stay below 2^128 (> 3.4 × 10^38)
            return std::nullopt;
        x *= kPow10[static_cast<std::size_t>(c)];
    } else {
        y *= kPow10[static_cast<std::size_t>(-c)]; // y × 10^-c < 10^(da - 16) <= 10^23
    }
    // Most quotients of short values divide in 64 bits.
    const std::uint64_t q = (x >> 64) == 0 && (y >> 64) == 0
                                ? static_cast<std::uint64_t>(x) / static_cast<std::uint64_t>(y)
                                : static_cast<std::uint64_t>(x / y);
    const Scaled s = RoundDigits(q, c, e);
    // Near the ends of the double range, the exact comparisons of RoundScaled decide.
    if (s.unrounded < DBL_MIN_10_EXP + 8 || s.unrounded > DBL_MAX_10_EXP - 8)
        return std::nullopt;
    return Rounded{Rounded::Kind::Normal, negative, s.digits, s.exponent};
}

Rounded Convert(const Decimal &v, const ExactFactor &from, const ExactFactor &to) {
    const mpq_class ratio = from.Ratio() / to.Ratio();
    return RoundScaled(v.Negative, v.Digits * ratio.get_num(), ratio.get_den(), v.Exponent,
                       from.PiPower() - to.PiPower());
}

Rounded Affine::Apply(const Decimal &v) const {
    Decimal w = v;
    // Scale and Offset are fixed small rationals (a temperature scale). Beyond 10^±1000 the
    // typed value is either negligible beside Offset, so that any value of its sign below
    // 10^-1000 rounds alike (no rounding boundary lies that close to Offset unless Offset is
    // one, and then the sign decides), or it dwarfs Offset.
    constexpr long kNegligible = 1000;
    const long size = SizeInBase10(w.Digits) + w.Exponent;
    if (w.Digits != 0 && size < -kNegligible) {
        w.Digits = 1;
        w.Exponent = -kNegligible - 1;
    }
    if (w.Digits != 0 && size > kNegligible && Scale != 0)
        return RoundScaled(w.Negative != (Scale < 0), w.Digits * abs(Scale.get_num()),
                           Scale.get_den(), w.Exponent, 0);
    mpq_class value(w.Digits);
    if (w.Exponent >= 0)
        value *= Pow10(w.Exponent);
    else
        value /= Pow10(-w.Exponent);
    value.canonicalize();
    if (w.Negative)
        value = -value;
    const mpq_class result = value * Scale + Offset;
    if (result == 0)
        return {};
    return RoundRational(result < 0, abs(result.get_num()), result.get_den());
}

std::string UnitScale::OffsetText(const mpq_class &offset) {
    mpq_class q = offset;
    q.canonicalize();
    return q.get_str();
}

std::optional<mpq_class> UnitScale::ParseOffset(std::string_view text) {
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    const auto slash = text.find('/');
    const std::string_view numText = text.substr(0, slash);
    const std::string_view denText =
        slash == std::string_view::npos ? std::string_view("1") : text.substr(slash + 1);
    const auto digitsOnly = [](std::string_view t) {
        return !t.empty() && t.size() <= 4096 &&
               std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digitsOnly(numText) || !digitsOnly(denText))
        return std::nullopt;
    const mpz_class num(std::string(numText), 10), den(std::string(denText), 10);
    if (den == 0)
        return std::nullopt;
    mpq_class q(num, den);
    q.canonicalize();
    return negative ? mpq_class(-q) : q;
}

namespace {

bool IsNegative(const Rounded &r) {
    return r.Negative && (r.Range != Rounded::Kind::Normal || r.Digits != 0);
}

// k ÷ v rounded once, v != 0.
Rounded Reciprocal(const Decimal &v, const ExactFactor &k) {
    return RoundScaled(v.Negative, k.Ratio().get_num(), k.Ratio().get_den() * v.Digits, -v.Exponent,
                       k.PiPower());
}

} // namespace

Rounded ConvertScaled(const Decimal &v, const UnitScale &from, const UnitScale &to) {
    using K = ScaleKind;
    const bool offset = from.Kind == K::Offset || to.Kind == K::Offset;
    const bool reciprocal = from.Kind == K::Reciprocal || to.Kind == K::Reciprocal;
    if (offset && reciprocal)
        throw EConvertError("a unit with an offset does not convert to a reciprocal unit");
    if (offset) {
        if (from.Factor.PiPower() != 0 || to.Factor.PiPower() != 0)
            throw EConvertError("a unit with an offset has a factor with pi");
        const mpq_class fromOffset = from.Kind == K::Offset ? from.Offset : mpq_class(0);
        const mpq_class toOffset = to.Kind == K::Offset ? to.Offset : mpq_class(0);
        // Base 0 is absolute zero: nothing lies below it, whatever the target.
        if (IsNegative(Affine{from.Factor.Ratio(), fromOffset}.Apply(v)))
            throw EBelowAbsoluteZero(kMsgBelowAbsoluteZero);
        mpq_class scale = from.Factor.Ratio() / to.Factor.Ratio();
        mpq_class shift = (fromOffset - toOffset) / to.Factor.Ratio();
        scale.canonicalize();
        shift.canonicalize();
        return Affine{scale, shift}.Apply(v);
    }
    if (!reciprocal)
        return Convert(v, from.Factor, to.Factor);
    if (v.Digits == 0)
        throw EZeroReciprocal(kMsgZeroReciprocal);
    if (from.Kind == K::Reciprocal && to.Kind == K::Reciprocal)
        return Convert(v, to.Factor, from.Factor); // k/(k'/v) = v × k/k'
    // Plain to reciprocal: k_to ÷ (v × k_from); reciprocal to plain: k_from ÷ v ÷ k_to.
    return from.Kind == K::Reciprocal ? Reciprocal(v, from.Factor / to.Factor)
                                      : Reciprocal(v, to.Factor / from.Factor);
}

} // namespace exact
} // namespace metrivo
