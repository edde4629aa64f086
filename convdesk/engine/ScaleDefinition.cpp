/*
 * Turns what the unit editor typed into an exact unit definition, and a stored unit back into what
 * it would type. Read trims the text, splits it at one slash and reads each side with ReadSide.
 * DefineScaleUnit tests the factor, then the offset, then the reference, and composes the
 * reference's exact factor with the typed ratio. ShowScaleUnit divides the same factors to recover
 * the entry, and RationalText writes the rationals it produces.
 */
#include "ScaleDefinition.h"

#include "NumberText.h"

#include <algorithm>
#include <cstdlib>

namespace metrivo {

namespace {

using exact::ScaleKind;

// Beyond this size in decimal digits no double holds a value; FromRatioText draws the
// same line.
constexpr long kDigitsBeyond = 400;

enum class Reading { Ok, Empty, Invalid, TooLarge };

// Size is the digit count plus the exponent, about the place of the leading digit: digits 15 with
// exponent -3 (0.015) give 2 - 3 = -1. The size test runs before any power of ten is built.
Reading ReadSide(std::string_view text, mpq_class &value) {
    const auto d = exact::ReadDecimal(text);
    if (!d || text.empty())
        return Reading::Invalid;
    // Zero returns before the size test, so a zero with a huge exponent reads as 0 rather than too
    // large.
    if (d->Digits == 0) {
        value = 0;
        return Reading::Ok;
    }
    const long size = static_cast<long>(mpz_sizeinbase(d->Digits.get_mpz_t(), 10)) + d->Exponent;
    if (size > kDigitsBeyond || size < -kDigitsBeyond)
        return Reading::TooLarge;
    mpz_class power;
    mpz_ui_pow_ui(power.get_mpz_t(), 10, static_cast<unsigned long>(std::labs(d->Exponent)));
    value = d->Exponent >= 0 ? mpq_class(d->Digits * power) : mpq_class(d->Digits, power);
    // mpq_class built from a numerator and a denominator is not reduced (15/1000); canonicalize
    // makes it 3/200, the form GMP arithmetic expects.
    value.canonicalize();
    if (d->Negative)
        value = -value;
    return Reading::Ok;
}

Reading Read(std::string_view typed, mpq_class &value) {
    const std::string_view text = TrimControl(typed);
    if (text.empty())
        return Reading::Empty;
    const auto slash = text.find('/');
    if (slash == std::string_view::npos)
        return ReadSide(text, value);
    // A second slash makes the text invalid rather than a fraction of fractions.
    if (text.find('/', slash + 1) != std::string_view::npos)
        return Reading::Invalid;
    mpq_class num, den;
    const Reading n = ReadSide(text.substr(0, slash), num);
    const Reading d = ReadSide(text.substr(slash + 1), den);
    // An unreadable side outranks a side that is too large. A zero denominator is caught only when
    // that side read Ok.
    if (n == Reading::Invalid || d == Reading::Invalid || (d == Reading::Ok && den == 0))
        return Reading::Invalid;
    // ReadSide returns only Ok, Invalid or TooLarge, so any side still not Ok here was too large.
    if (n != Reading::Ok || d != Reading::Ok)
        return Reading::TooLarge;
    value = num / den;
    return Reading::Ok;
}

// |value| within what a double holds with room to spare.
bool InDoubleRange(const mpq_class &value) {
    // The bound 10^300 is built once and kept for every later call.
    static const mpq_class limit = [] {
        mpz_class p;
        mpz_ui_pow_ui(p.get_mpz_t(), 10, 300);
        return mpq_class(p);
    }();
    return abs(value) < limit;
}

mpq_class OffsetOf(const db::UnitRow &unit) {
    // Only an offset unit carries an offset; any other kind counts as 0 in the offset sums.
    return unit.Kind == ScaleKind::Offset ? unit.Offset : mpq_class(0);
}

ScaleResult Refused(ScaleVerdict verdict) {
    return {verdict, std::nullopt};
}

} // namespace

std::string RationalText(const mpq_class &value) {
    mpz_class den = value.get_den();
    // Strips every 2 and 5 from the denominator. Nothing left means the value has a finite decimal
    // with max(twos, fives) places.
    unsigned long twos = mpz_remove(den.get_mpz_t(), den.get_mpz_t(), mpz_class(2).get_mpz_t());
    unsigned long fives = mpz_remove(den.get_mpz_t(), den.get_mpz_t(), mpz_class(5).get_mpz_t());
    if (den != 1)
        return value.get_str();
    // -1/8: twos = 3, so places = 3 and scaled = 1000/8 = 125. Three digits fit within three
    // places, so one zero is padded: "0125", then "0.125", then "-0.125". For 9/5, places = 1 and
    // scaled = 18, giving "1.8".
    const unsigned long places = std::max(twos, fives);
    mpz_class scale;
    mpz_ui_pow_ui(scale.get_mpz_t(), 10, places);
    const mpz_class scaled = abs(value.get_num()) * scale / value.get_den();
    std::string digits = scaled.get_str();
    if (places > 0) {
        if (digits.size() <= places)
            digits.insert(0, places + 1 - digits.size(), '0');
        const std::size_t point = digits.size() - places;
        digits = digits.substr(0, point) + '.' + digits.substr(point);
    }
    return (value < 0 ? "-" : "") + digits;
}

std::optional<mpq_class> ReadRational(std::string_view text) {
    mpq_class value;
    if (Read(text, value) != Reading::Ok)
        return std::nullopt;
    return value;
}

ScaleResult DefineScaleUnit(ScaleKind category, const db::UnitRow &reference,
                            const ScaleEntry &entry) {
    mpq_class a, b;
    switch (Read(entry.Factor, a)) {
    case Reading::Empty:
        return Refused(ScaleVerdict::FactorEmpty);
    case Reading::Invalid:
        return Refused(ScaleVerdict::FactorInvalid);
    case Reading::TooLarge:
        return Refused(ScaleVerdict::FactorTooLarge);
    case Reading::Ok:
        break;
    }
    if (a <= 0)
        return Refused(ScaleVerdict::FactorNotPositive);
    const bool offset = category == ScaleKind::Offset;
    if (offset) {
        switch (Read(entry.Offset, b)) {
        case Reading::Empty:
            return Refused(ScaleVerdict::OffsetEmpty);
        case Reading::Invalid:
            return Refused(ScaleVerdict::OffsetInvalid);
        case Reading::TooLarge:
            return Refused(ScaleVerdict::OffsetTooLarge);
        case Reading::Ok:
            break;
        }
    }
    // The offset sum below uses the reference's Ratio alone, so a temperature reference whose
    // factor holds π is refused.
    if (!reference.Exact || (offset && reference.Exact->PiPower() != 0))
        return Refused(ScaleVerdict::ReferenceUnusable);

    db::UnitRow unit;
    const ExactFactor typed(a, 0);
    if (offset) {
        unit.Kind = ScaleKind::Offset;
        unit.Exact = *reference.Exact * typed;
        // x new = (x·a + b) R, and R's base value is x·r + o. So the new base value is x·(a·r) +
        // (b·r + o), giving factor a·r and offset b·r + o.
        unit.Offset = reference.Exact->Ratio() * b + OffsetOf(reference);
        if (!InDoubleRange(unit.Offset))
            return Refused(ScaleVerdict::OffsetTooLarge);
    } else {
        // x new = a·x R keeps R's direction; a ÷ x R turns it. Either way the base factor is
        // R's times a where R is plain and R's over a where R runs the other way.
        const bool referenceTurned = reference.Kind == ScaleKind::Reciprocal;
        // The new unit runs the other way exactly when one of the reference and the entry does. A
        // reciprocal entry on a reciprocal reference is plain.
        unit.Kind = referenceTurned != entry.Reciprocal ? ScaleKind::Reciprocal : ScaleKind::Plain;
        unit.Exact = referenceTurned ? *reference.Exact / typed : *reference.Exact * typed;
    }
    // Refused as FactorTooLarge when the factor has no nearest double, even for kinds that store
    // no Factor.
    const auto nearest = unit.Exact->NearestDouble();
    if (!nearest)
        return Refused(ScaleVerdict::FactorTooLarge);
    if (unit.Kind == ScaleKind::Plain)
        unit.Factor = *nearest;
    return {ScaleVerdict::Ok, std::move(unit)};
}

std::optional<ScaleEntry> ShowScaleUnit(ScaleKind category, const db::UnitRow &unit,
                                        const db::UnitRow &reference) {
    if (!unit.Exact || !reference.Exact)
        return std::nullopt;
    ScaleEntry entry;
    if (category == ScaleKind::Offset) {
        if (unit.Exact->PiPower() != 0 || reference.Exact->PiPower() != 0)
            return std::nullopt;
        const mpq_class &r = reference.Exact->Ratio();
        // Inverts the sums made in DefineScaleUnit: a = unit ratio ÷ r and b = (unit offset −
        // reference offset) ÷ r.
        entry.Factor = RationalText(unit.Exact->Ratio() / r);
        entry.Offset = RationalText((OffsetOf(unit) - OffsetOf(reference)) / r);
        return entry;
    }
    const bool referenceTurned = reference.Kind == ScaleKind::Reciprocal;
    const ExactFactor a =
        referenceTurned ? *reference.Exact / *unit.Exact : *unit.Exact / *reference.Exact;
    // A typed factor has no power of π, so a ratio that keeps one cannot be shown as an entry.
    if (a.PiPower() != 0)
        return std::nullopt;
    entry.Factor = RationalText(a.Ratio());
    entry.Reciprocal = (unit.Kind == ScaleKind::Reciprocal) != referenceTurned;
    return entry;
}

std::string ScaleExplanation(ScaleKind category, bool reciprocal) {
    if (category == ScaleKind::Offset)
        return "含义：本单位的数值 x 等于参照单位的 x × 系数 + 偏移";
    return reciprocal ? "含义：本单位的数值 x 等于参照单位的 系数 ÷ x"
                      : "含义：本单位的数值 x 等于参照单位的 x × 系数";
}

} // namespace metrivo
