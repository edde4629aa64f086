/*
 * Converts typed text from one unit of a category to another. A plain number at 15 digits goes
 * through PlainNumber. Offset or reciprocal units take the exact scale path (ScaleResult). Units
 * with exact ratios take the exact path, first in 128-bit integers (FastExact) and then in GMP.
 * Any other unit is converted through an extended-precision double quotient. All other input goes
 * through Expression: ReadInput resolves unit names through FindUnit and NextSmaller, mixed
 * amounts are summed into the largest unit named, and Rational builds an exact ratio × π^k.
 * AmountText rounds that amount to the digits asked for. Scaled reads a unit's exact definition
 * only when a conversion first needs it.
 */
#include "ConversionEngine.h"

#include "Exceptions.h"
#include "InputExpression.h"
#include "NumberText.h"

#include <mpfr.h>

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <numeric>

namespace metrivo {

namespace {

// For x = 2^64, high is 1, countl_zero gives 63 and the result is 65. Zero gives 0.
int BitLength(unsigned __int128 x) {
    const auto high = static_cast<std::uint64_t>(x >> 64);
    return high != 0 ? 128 - std::countl_zero(high)
                     : 64 - std::countl_zero(static_cast<std::uint64_t>(x));
}

// The common case without GMP: a typed value of at most 19 significant digits and factors
// whose numerators and denominators fit 64 bits, with π on both sides alike. The ratio of
// the pair is tried as it comes (two products, the usual terms are short), then in lowest
// terms. Nothing when it does not fit 128 bits.
std::optional<exact::Rounded> FastExact(std::string_view text, const ExactFactor &from,
                                        const ExactFactor &to) {
    using U128 = unsigned __int128;
    // The π powers must be equal so that π cancels out. A zero SmallNumerator on either side sends
    // the pair to the general path.
    if (from.PiPower() != to.PiPower() || from.SmallNumerator() == 0 || to.SmallNumerator() == 0)
        return std::nullopt;
    const auto value = exact::ReadSmallDecimal(text);
    if (!value)
        return std::nullopt;
    std::uint64_t pf = from.SmallNumerator(), qf = from.SmallDenominator();
    std::uint64_t pt = to.SmallNumerator(), qt = to.SmallDenominator();
    const auto attempt = [&]() -> std::optional<exact::Rounded> {
        // value × (pf/qf) ÷ (pt/qt) = value·pf·qt ÷ (qf·pt). Each product of two 64-bit values
        // fits 128 bits. The bit-length sum bounds the third product; a zero value needs no check.
        const U128 num = U128(pf) * qt;
        if (value->Digits != 0 && BitLength(value->Digits) + BitLength(num) > 128)
            return std::nullopt;
        return exact::RoundQuotient128(value->Negative, U128(value->Digits) * num, U128(qf) * pt,
                                       value->Exponent);
    };
    if (auto rounded = attempt())
        return rounded;
    // Cancels the common factors across the pair, then tries again. pf = 12 and pt = 8 become 3
    // and 2. When both gcds are 1 nothing changes, so the retry is skipped.
    const std::uint64_t g1 = std::gcd(pf, pt), g2 = std::gcd(qf, qt);
    if (g1 == 1 && g2 == 1)
        return std::nullopt;
    pf /= g1, pt /= g1, qf /= g2, qt /= g2;
    return attempt();
}

// product ÷ to as the double path computes it: extended precision, then a double.
double DoubleQuotient(long double product, long double to) {
    // 0/0 is an invalid operation; any other value over zero is a division by zero.
    if (to == 0) {
        if (product == 0)
            throw EInvalidOp(kMsgInvalidOp); // 0 / 0
        throw EZeroDivide(kMsgZeroDivide);
    }
    const long double quotient = product / to;
    // An infinite product also counts as overflow, even where the quotient would come out finite.
    if (!std::isfinite(product) || !std::isfinite(quotient))
        throw EOverflow(kMsgOverflow);
    return RoundToDouble(quotient);
}

// An exact value: Ratio × π^PiPower.
struct Amount {
    mpq_class Ratio;
    int PiPower = 0;
};

mpz_class Power10(long n) {
    mpz_class p;
    mpz_ui_pow_ui(p.get_mpz_t(), 10, static_cast<unsigned long>(n));
    return p;
}

// x/y > 0 rounded once to n significant digits, ties away from zero: the digits (n of
// them) and the decimal exponent of the first.
std::pair<std::uint64_t, int> RoundRationalTo(const mpz_class &x, const mpz_class &y, int n) {
    // The decimal digit counts can each be one too high, so the difference only estimates the size
    // of x/y. c adds two digits of slack so that q always has at least n + 1 digits. For x = 1, y
    // = 3, n = 3: c = 5, q = 33333, p = 100, digits = 333 and the exponent is −1, giving 3.33e-1.
    const long estimate = static_cast<long>(mpz_sizeinbase(x.get_mpz_t(), 10)) -
                          static_cast<long>(mpz_sizeinbase(y.get_mpz_t(), 10));
    const long c = n + 2 - estimate; // at least n + 1 digits in q
    const mpz_class q = c >= 0 ? mpz_class(x * Power10(c) / y) : mpz_class(x / (y * Power10(-c)));
    const long nd = static_cast<long>(q.get_str().size());
    const mpz_class p = Power10(nd - n);
    mpz_class digits = q / p;
    long exponent = nd - 1 - c;
    // Half the dropped part or more rounds up. When 999 rounds up to 1000 it has n + 1 digits, so
    // it is divided by 10 and the exponent grows by one.
    if (2 * (q % p) >= p && ++digits == Power10(n)) {
        digits /= 10;
        ++exponent;
    }
    return {digits.get_ui(), static_cast<int>(exponent)};
}

// The number text of a (non-zero, Normal) amount at n < 15 digits. Irrational amounts are
// never a tie: bracketed ever more tightly until both ends round alike.
std::string DigitsText(const Amount &a, int n) {
    const bool negative = a.Ratio < 0;
    const mpz_class x = abs(a.Ratio.get_num());
    const mpz_class &y = a.Ratio.get_den();
    std::pair<std::uint64_t, int> rounded;
    if (a.PiPower == 0) {
        rounded = RoundRationalTo(x, y, n);
    } else {
        // Each pass brackets x/y·π^k between a lower and an upper bound on π^k. For a negative
        // power π sits in the denominator, so the rounding direction flips. Precision doubles from
        // 128 to 65536 bits. If the two ends never round alike, the lower end is used.
        for (mpfr_prec_t precision = 128; precision <= (1 << 16); precision *= 2) {
            std::pair<std::uint64_t, int> ends[2];
            for (const bool up : {false, true}) {
                const mpfr_rnd_t toward = (a.PiPower > 0) == up ? MPFR_RNDU : MPFR_RNDD;
                mpfr_t pi;
                mpfr_init2(pi, precision);
                mpfr_const_pi(pi, toward);
                mpfr_pow_ui(pi, pi, static_cast<unsigned long>(std::abs(a.PiPower)), toward);
                mpz_class m;
                // m·2^e is the bounded power of π. A positive e scales the side holding π and a
                // negative e scales the other side, so everything stays in integers.
                const mpfr_exp_t e = mpfr_get_z_2exp(m.get_mpz_t(), pi);
                mpfr_clear(pi);
                mpz_class num = x, den = y;
                mpz_class &grow = a.PiPower > 0 ? num : den;
                mpz_class &other = a.PiPower > 0 ? den : num;
                grow *= m;
                if (e >= 0)
                    grow <<= static_cast<mp_bitcnt_t>(e);
                else
                    other <<= static_cast<mp_bitcnt_t>(-e);
                ends[up ? 1 : 0] = RoundRationalTo(num, den, n);
            }
            rounded = ends[0];
            if (ends[0] == ends[1])
                break;
        }
    }
    // RoundedNumberText takes 15 digits, so 333 at n = 3 is padded to 333000000000000.
    std::uint64_t digits15 = rounded.first;
    for (int i = n; i < 15; ++i)
        digits15 *= 10;
    return RoundedNumberText(negative, digits15, rounded.second);
}

// The text of an exact amount at `digits` digits; EOverflow beyond the double range, the
// double's own text below it (a subnormal or 0, as the double path shows it).
std::string AmountText(const Amount &a, int digits) {
    // Zero has no digits to round, so it returns before RoundScaled.
    if (a.Ratio == 0)
        return "0";
    // RoundScaled first decides whether the amount fits the double range. Below that range, a
    // rational amount shows its own double and an amount with π shows 0.
    const exact::Rounded r =
        exact::RoundScaled(a.Ratio < 0, abs(a.Ratio.get_num()), a.Ratio.get_den(), 0, a.PiPower);
    switch (r.Range) {
    case exact::Rounded::Kind::TooLarge:
        throw EOverflow(kMsgOverflow);
    case exact::Rounded::Kind::TooSmall:
        return GeneralNumberText(a.PiPower == 0 ? a.Ratio.get_d() : 0.0);
    case exact::Rounded::Kind::Normal:
        break;
    }
    // At 15 digits the Rounded text is used as it is; fewer digits go through DigitsText.
    return digits == 15 ? r.Text() : DigitsText(a, digits);
}

// A double's exact value.
mpq_class Exactly(long double value) {
    // Converting a double to mpq_class keeps its exact binary value, so 0.1 becomes
    // 3602879701896397/36028797018963968.
    mpq_class q(static_cast<double>(value));
    return q;
}

} // namespace

long double ConversionEngine::Factor(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= Units.size())
        throw EListError(ListIndexMessage(index));
    // The stored double itself: its 15-digit text would make 3 市尺 read 0.999999999999999 米.
    const auto &factor = Units[index].Factor;
    if (!factor)
        throw EConvertError(InvalidFloatMessage("")); // a NULL JBBZ reads as ""
    return *factor;
}

Conversion ConversionEngine::Convert(std::string_view inputText, int fromIndex, int toIndex,
                                     int digits, ExactValue exact) const {
    // digits is expected to lie between 1 and 15; this is checked only by the assertion.
    assert(digits >= 1 && digits <= 15);
    const std::string_view text = TrimControl(inputText);
    if (text.empty())
        return {};
    // A plain number pays nothing for expressions: the path it always took.
    if (digits == 15 && exact == ExactValue::Skip)
        if (const auto value = ParseValidNumber(text)) {
            Conversion answer;
            answer.Result = Conversion::Kind::Number;
            answer.Text = PlainNumber(text, *value, fromIndex, toIndex);
            return answer;
        }
    return Expression(text, fromIndex, toIndex, digits, exact);
}

std::optional<std::string> ConversionEngine::PlainNumberText(std::string_view inputText,
                                                             int fromIndex, int toIndex) const {
    const std::string_view text = TrimControl(inputText);
    // Two exact ratios and a short decimal: the exact answer needs no extended value. Only a
    // valid number reads as a decimal, and a result in the double range is one of a value
    // in the extended range, so the answer is the one below.
    const auto inUnits = [this](int index) {
        return index >= 0 && static_cast<std::size_t>(index) < Units.size();
    };
    // Indexes are checked first because IsScale throws on a bad one. Text with an out-of-range
    // index falls through to PlainNumber, where the same index fails.
    if (inUnits(fromIndex) && inUnits(toIndex) && !IsScale(fromIndex) && !IsScale(toIndex)) {
        const auto &from = Scaled(fromIndex).Exact;
        const auto &to = Scaled(toIndex).Exact;
        if (from && to)
            if (const auto rounded = FastExact(text, *from, *to);
                rounded && rounded->Range == exact::Rounded::Kind::Normal)
                return rounded->Text();
    }
    // Text that is no valid number gives nothing; FastExact has already handled short decimals.
    const auto value = ParseValidNumber(text);
    if (!value)
        return std::nullopt;
    return PlainNumber(text, *value, fromIndex, toIndex);
}

std::string ConversionEngine::PlainNumber(std::string_view text, long double value, int fromIndex,
                                          int toIndex) const {
    // Scale units come first: they have a NULL JBBZ, which Factor would reject.
    if (IsScale(fromIndex) || IsScale(toIndex))
        return ScaleResult(text, fromIndex, toIndex);
    // Both factors are read before any exact attempt, so a plain unit with a NULL JBBZ fails the
    // same way on either path.
    const long double from = Factor(fromIndex);
    const long double to = Factor(toIndex);
    if (auto exactText = ExactResult(text, fromIndex, toIndex))
        return *std::move(exactText);
    return GeneralNumberText(DoubleQuotient(value * from, to));
}

std::optional<std::string> ConversionEngine::ExactResult(std::string_view text, int fromIndex,
                                                         int toIndex) const {
    const auto &from = Scaled(fromIndex).Exact;
    const auto &to = Scaled(toIndex).Exact;
    if (!from || !to)
        return std::nullopt;
    // The general GMP conversion runs only when the pair or the value is too large for the 128-bit
    // path.
    auto rounded = FastExact(text, *from, *to);
    if (!rounded) {
        const auto value = exact::ReadDecimal(text);
        assert(value); // a valid number is a decimal text
        rounded = exact::Convert(*value, *from, *to);
    }
    switch (rounded->Range) {
    case exact::Rounded::Kind::Normal:
        return rounded->Text();
    case exact::Rounded::Kind::TooLarge:
        throw EOverflow(kMsgOverflow);
    case exact::Rounded::Kind::TooSmall:
        // Returning nothing lets PlainNumber show the double quotient, which is subnormal or 0.
        break; // a subnormal double or 0, as ever
    }
    return std::nullopt;
}

const ConversionEngine::Unit &ConversionEngine::Scaled(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= Units.size())
        throw EListError(ListIndexMessage(index));
    Unit &unit = Units[static_cast<std::size_t>(index)];
    // ReadScale works on the unit stored in Units, so the reference returned carries its
    // definition.
    ReadScale(unit);
    return unit;
}

bool ConversionEngine::IsScale(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= Units.size())
        throw EListError(ListIndexMessage(index));
    // A unit with a factor is plain: its definition is read only if a conversion needs it.
    const Unit &unit = Units[static_cast<std::size_t>(index)];
    // A unit with JBBZ set whose definition is still unread counts as plain, so it is never read
    // here.
    if (!unit.ScaleRead && unit.Factor)
        return false;
    return Scaled(index).Kind != exact::ScaleKind::Plain;
}

std::string ConversionEngine::ScaleResult(std::string_view text, int fromIndex, int toIndex) const {
    // A scale unit without an exact factor cannot be converted, because no double stands for it.
    const auto scale = [this](int index) {
        const Unit &unit = Scaled(index);
        // A unit of another kind converts only exactly: no double stands for it.
        if (!unit.Exact)
            throw EConvertError(InvalidFloatMessage(""));
        return exact::UnitScale{unit.Kind, *unit.Exact, unit.Offset};
    };
    const exact::UnitScale from = scale(fromIndex), to = scale(toIndex);
    const auto value = exact::ReadDecimal(text);
    assert(value); // a valid number is a decimal text
    const exact::Rounded rounded = exact::ConvertScaled(*value, from, to);
    switch (rounded.Range) {
    case exact::Rounded::Kind::Normal:
        break;
    case exact::Rounded::Kind::TooLarge:
        throw EOverflow(kMsgOverflow);
    case exact::Rounded::Kind::TooSmall:
        // Any result below the doubles shows as the text of 0.0.
        return GeneralNumberText(0.0); // below the doubles, as the factor path shows it
    }
    return rounded.Text();
}

// 8 is backspace. The other keys are the characters of a plain decimal with an exponent.
bool ConversionEngine::IsAcceptedKey(char32_t key) {
    return key == 8 || key == '-' || key == '.' || (key >= '0' && key <= '9') || key == 'E' ||
           key == 'e';
}

} // namespace metrivo

namespace metrivo {

namespace {

bool EqualsFoldingAscii(std::string_view a, std::string_view b) {
    // Only A–Z are folded. Bytes of non-ASCII names must match exactly.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

// Encodes one code point as UTF-8; 米 (U+7C73) becomes E7 B1 B3.
std::string Utf8Of(char32_t ch) {
    std::string s;
    if (ch < 0x80) {
        s += static_cast<char>(ch);
    } else if (ch < 0x800) {
        s += static_cast<char>(0xC0 | (ch >> 6));
        s += static_cast<char>(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        s += static_cast<char>(0xE0 | (ch >> 12));
        s += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (ch >> 18));
        s += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (ch & 0x3F));
    }
    return s;
}

const char *MathDetail(InputReading::MathError error) {
    switch (error) {
    case InputReading::MathError::ZeroDivide:
        return kMsgZeroDivide;
    case InputReading::MathError::ZeroByZero:
        return kMsgInvalidOp;
    case InputReading::MathError::TooLarge:
        return kMsgOverflow;
    case InputReading::MathError::None:
        break;
    }
    // MathError::None gives an empty detail.
    return "";
}

} // namespace

int ConversionEngine::FindUnit(std::string_view name) const {
    // When Names is set, it alone decides, and positions outside Units count as not found.
    if (Names) {
        const int position = Names->Find(name);
        return position >= 0 && static_cast<std::size_t>(position) < Units.size() ? position : -1;
    }
    // A name that matches exactly wins over a match that differs only in ASCII case, even when the
    // case match comes earlier in the list.
    for (std::size_t i = 0; i < Units.size(); ++i)
        if (Units[i].Name == name)
            return static_cast<int>(i);
    for (std::size_t i = 0; i < Units.size(); ++i)
        if (EqualsFoldingAscii(Units[i].Name, name))
            return static_cast<int>(i);
    return -1;
}

int ConversionEngine::NextSmaller(int position) const {
    // Mixed lists hold ids with the largest unit first, so the id after this one is the next
    // smaller unit. The first list containing the id decides. The last id gives kLastOfList. A
    // next id that is not among Units gives kNoMixedList.
    const int id = Units.IdAt(static_cast<std::size_t>(position));
    for (const MixedList &list : MixedLists) {
        const auto at = std::find(list.UnitIds.begin(), list.UnitIds.end(), id);
        if (at == list.UnitIds.end())
            continue;
        if (at + 1 == list.UnitIds.end())
            return InputUnits::kLastOfList;
        const int next = Units.PositionOf(*(at + 1));
        return next >= 0 ? next : InputUnits::kNoMixedList;
    }
    return InputUnits::kNoMixedList;
}

Conversion ConversionEngine::Expression(std::string_view text, int fromIndex, int toIndex,
                                        int digits, ExactValue exact) const {
    // ReadInput reaches the units only through these callbacks: name to position, next smaller
    // position, and position to name.
    const InputUnits units{
        [this](std::string_view name) { return FindUnit(name); },
        [this](int position) { return NextSmaller(position); },
        [this](int position) { return Units[static_cast<std::size_t>(position)].Name; }};
    InputReading reading = ReadInput(text, units);
    Conversion answer;
    switch (reading.Result) {
    case InputReading::Kind::Empty:
        return answer;
    case InputReading::Kind::Unfinished:
        answer.Unfinished = true;
        return answer;
    case InputReading::Kind::Invalid:
    case InputReading::Kind::NoNumber:
        answer.Result = Conversion::Kind::Invalid;
        answer.Text = kInvalidInputText;
        answer.Reason = std::move(reading.Reason);
        // Math errors found while reading, such as dividing by zero, go into Detail; for any other
        // error Detail is "".
        answer.Detail = MathDetail(reading.Error);
        return answer;
    case InputReading::Kind::Value:
        break;
    }
    const TypedAmount &amount = reading.Amount;
    // A number without a unit is taken in the unit converted from.
    if (!amount.HasUnits())
        return Rational(amount.Plain, fromIndex, toIndex, digits, exact);
    // The sum in the largest unit named: 5尺3寸 is 5.3 尺.
    int largest = amount.InUnits.front().first;
    mpq_class sum = amount.InUnits.front().second;
    if (amount.InUnits.size() > 1) {
        // Offset and reciprocal values cannot be added to other units. The largest unit is the one
        // with the largest double factor; on a tie the first named stays.
        for (const auto &[position, value] : amount.InUnits) {
            if (IsScale(position)) {
                answer.Result = Conversion::Kind::Invalid;
                answer.Text = kInvalidInputText;
                answer.Reason = "“" + Units[static_cast<std::size_t>(position)].Name +
                                "”不能与其他单位写在一起";
                return answer;
            }
            if (Factor(position) > Factor(largest))
                largest = position;
        }
        const Unit &into = Scaled(largest);
        // Checked before the division below, so a zero factor raises a zero divide and not a GMP
        // error.
        if (Factor(largest) == 0)
            throw EZeroDivide(kMsgZeroDivide);
        sum = 0;
        for (const auto &[position, value] : amount.InUnits) {
            const Unit &unit = Scaled(position);
            // With exact factors and equal π powers, the ratio is exact and π cancels; otherwise
            // the doubles' exact values are used. For 5尺3寸 with factors 1/3 and 1/30: 5 +
            // 3·(1/30)/(1/3) = 5.3.
            const bool exactRatio =
                unit.Exact && into.Exact && unit.Exact->PiPower() == into.Exact->PiPower();
            sum += value * (exactRatio
                                ? mpq_class(unit.Exact->Ratio() / into.Exact->Ratio())
                                : mpq_class(Exactly(Factor(position)) / Exactly(Factor(largest))));
        }
    }
    answer = Rational(sum, largest, toIndex, digits, exact);
    // NamedUnit records the unit the sum was taken in, because it can differ from fromIndex.
    answer.NamedUnit = largest;
    return answer;
}

Conversion ConversionEngine::Rational(const mpq_class &v, int fromIndex, int toIndex, int digits,
                                      ExactValue exact) const {
    Amount a;
    if (IsScale(fromIndex) || IsScale(toIndex)) {
        const auto scale = [this](int index) {
            const Unit &unit = Scaled(index);
            if (!unit.Exact)
                throw EConvertError(InvalidFloatMessage(""));
            return exact::UnitScale{unit.Kind, *unit.Exact, unit.Offset};
        };
        const exact::UnitScale from = scale(fromIndex), to = scale(toIndex);
        using K = exact::ScaleKind;
        // At least one of the two units has an offset or reciprocal kind here. Offset and
        // reciprocal cannot be mixed, and an offset unit may not have π in its factor.
        const bool offset = from.Kind == K::Offset || to.Kind == K::Offset;
        const bool reciprocal = from.Kind == K::Reciprocal || to.Kind == K::Reciprocal;
        const mpq_class &rf = from.Factor.Ratio(), &rt = to.Factor.Ratio();
        const int kf = from.Factor.PiPower(), kt = to.Factor.PiPower();
        if (offset && reciprocal)
            throw EConvertError("a unit with an offset does not convert to a reciprocal unit");
        if (offset) {
            if (kf != 0 || kt != 0)
                throw EConvertError("a unit with an offset has a factor with pi");
            // base is the value in the base unit. From factor 1 with offset 273.15, v = 20 gives
            // base 293.15. Into factor 1 with offset 0, the result is 293.15. A negative base is
            // refused.
            const mpq_class base = v * rf + (from.Kind == K::Offset ? from.Offset : mpq_class(0));
            if (base < 0)
                throw EBelowAbsoluteZero(kMsgBelowAbsoluteZero);
            a = {(base - (to.Kind == K::Offset ? to.Offset : mpq_class(0))) / rt, 0};
        } else if (v == 0) {
            throw EZeroReciprocal(kMsgZeroReciprocal);
        } else if (from.Kind == K::Reciprocal && to.Kind == K::Reciprocal) {
            // The value of a reciprocal unit is its factor over the base value. Between two
            // reciprocal units the base cancels, leaving v·rt/rf with π^(kt−kf).
            a = {v * rt / rf, kt - kf};
        } else if (from.Kind == K::Reciprocal) {
            a = {rf / rt / v, kf - kt};
        } else {
            a = {rt / rf / v, kt - kf};
        }
    } else {
        const long double from = Factor(fromIndex);
        const long double to = Factor(toIndex);
        const auto &ef = Scaled(fromIndex).Exact;
        const auto &et = Scaled(toIndex).Exact;
        if (ef && et) {
            a = {v * ef->Ratio() / et->Ratio(), ef->PiPower() - et->PiPower()};
        } else {
            // When the target factor is zero, this raises the same error the double path would:
            // invalid operation if v or the source factor is zero, division by zero otherwise.
            if (to == 0)
                DoubleQuotient(v == 0 || from == 0 ? 0.0L : 1.0L, 0); // throws as the double path
            a = {v * Exactly(from) / Exactly(to), 0};
        }
    }
    // The amount is brought to lowest terms before it is formatted and before it is handed out as
    // Exact.
    a.Ratio.canonicalize();
    Conversion answer;
    answer.Result = Conversion::Kind::Number;
    answer.Text = AmountText(a, digits);
    // An exact value is handed out only for a rational amount; with π none is kept.
    if (exact == ExactValue::Keep && a.PiPower == 0)
        answer.Exact = a.Ratio;
    return answer;
}

bool ConversionEngine::AcceptsTypedKey(char32_t key) const {
    if (IsAcceptedKey(key) || IsExpressionCharacter(key))
        return true;
    // With a Names index, the index decides. Otherwise a key is accepted when its UTF-8 form
    // appears in any unit's name.
    if (Names)
        return Names->UsesCharacter(key);
    const std::string typed = Utf8Of(key);
    return std::any_of(Units.begin(), Units.end(), [&typed](const Unit &unit) {
        return unit.Name.find(typed) != std::string::npos;
    });
}

} // namespace metrivo
