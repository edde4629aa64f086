#include "MixedFormat.h"

#include "Exceptions.h"
#include "NumberText.h"

#include <algorithm>
#include <cassert>
#include <map>
#include <set>

namespace metrivo::mixed {

namespace {

// π to 50 decimals: the last part shows at most 15 digits, so the error stays far below
// anything shown.
const mpq_class &Pi() {
    static const mpq_class pi(mpz_class("314159265358979323846264338327950288419716939937510"),
                              mpz_class("100000000000000000000000000000000000000000000000000"));
    return pi;
}

mpq_class PiPower(int power) {
    mpq_class result(1);
    for (int i = 0; i < std::abs(power); ++i)
        result *= Pi();
    return power >= 0 ? result : mpq_class(1 / result);
}

mpz_class Pow10(unsigned long n) {
    mpz_class result;
    mpz_ui_pow_ui(result.get_mpz_t(), 10, n);
    return result;
}

// The unit's factor as Ratio × π^Power: the exact one, else the stored double exactly.
struct Factor {
    mpq_class Ratio;
    int Power = 0;
};

Factor FactorOf(const db::UnitRow &unit) {
    if (unit.Kind != db::ScaleKind::Plain || (!unit.Exact && !unit.Factor) ||
        (!unit.Exact && !(*unit.Factor > 0)))
        throw EConvertError("单位“" + unit.Name + "”不能用于混合单位");
    if (unit.Exact)
        return {unit.Exact->Ratio(), unit.Exact->PiPower()};
    return {mpq_class(*unit.Factor), 0};
}

// Base units per one of each unit, on the amount's power of π.
std::vector<mpq_class> Factors(const std::vector<db::UnitRow> &units, int piPower) {
    if (units.size() < 2)
        throw EConvertError("混合单位至少要有两个单位");
    std::vector<mpq_class> factors;
    for (const db::UnitRow &unit : units) {
        const Factor f = FactorOf(unit);
        factors.push_back(f.Power == piPower ? f.Ratio
                                             : mpq_class(f.Ratio * PiPower(f.Power - piPower)));
        if (factors.size() > 1 && !(factors[factors.size() - 2] > factors.back()))
            throw EConvertError("混合单位中的单位必须从大到小排列：“" + unit.Name + "”");
    }
    return factors;
}

mpz_class Floor(const mpq_class &x) {
    mpz_class result;
    mpz_fdiv_q(result.get_mpz_t(), x.get_num_mpz_t(), x.get_den_mpz_t());
    return result;
}

mpq_class Ten(long e) {
    return e >= 0 ? mpq_class(Pow10(static_cast<unsigned long>(e)))
                  : mpq_class(mpz_class(1), Pow10(static_cast<unsigned long>(-e)));
}

// x > 0 rounded to Digits significant digits (ties up): N in [10^(Digits-1), 10^Digits),
// Exponent the decimal exponent of its first digit.
struct Significant {
    mpz_class N;
    long Exponent = 0;
    int Digits = 15;
    mpq_class Value() const { return mpq_class(N) * Ten(Exponent - Digits + 1); }
};

Significant RoundSignificant(const mpq_class &x, int digits) {
    assert(x > 0);
    long e = static_cast<long>(mpz_sizeinbase(x.get_num_mpz_t(), 10)) -
             static_cast<long>(mpz_sizeinbase(x.get_den_mpz_t(), 10));
    // Exact first-digit exponent: 10^e <= x < 10^(e+1).
    while (x < Ten(e))
        --e;
    while (x >= Ten(e + 1))
        ++e;
    const long scale = digits - 1 - e; // x × 10^scale lies in [10^(digits-1), 10^digits)
    mpz_class n = Floor(x * Ten(scale) + mpq_class(1, 2));
    if (n == Pow10(static_cast<unsigned long>(digits))) {
        n /= 10;
        ++e;
    }
    return {n, e, digits};
}

std::string Text(const Significant &s) {
    const mpz_class digits15 = s.N * Pow10(static_cast<unsigned long>(15 - s.Digits));
    return RoundedNumberText(false, digits15.get_ui(), static_cast<int>(s.Exponent));
}

// The parts of a non-negative amount: whole numbers above, the rounded last part (its text),
// carried upwards where the last part rounds up to a whole unit above.
struct Parts {
    std::vector<mpz_class> Whole; // one per unit but the last
    std::string Last;
    bool LastZero = true;
};

Parts Split(mpq_class rest, const std::vector<mpq_class> &factors, int digits) {
    Parts parts;
    const std::size_t last = factors.size() - 1;
    for (std::size_t i = 0; i < last; ++i) {
        parts.Whole.push_back(Floor(rest / factors[i]));
        rest -= parts.Whole.back() * factors[i];
    }
    const mpq_class x = rest / factors[last];
    if (x == 0) {
        parts.Last = "0";
        return parts;
    }
    const Significant rounded = RoundSignificant(x, digits);
    if (rounded.Value() < factors[last - 1] / factors[last]) {
        parts.Last = Text(rounded);
        parts.LastZero = false;
        return parts;
    }
    // Rounded up to a whole unit above: that unit gains one and the last part is 0; a unit
    // that reaches the one above it passes the carry on.
    parts.Last = "0";
    for (std::size_t i = last; i-- > 0;) {
        parts.Whole[i] += 1;
        if (i == 0 || parts.Whole[i] * factors[i] < factors[i - 1])
            break;
        parts.Whole[i] = 0;
    }
    return parts;
}

} // namespace

BaseAmount AmountOf(const exact::Decimal &v, const db::UnitRow &unit) {
    const Factor f = FactorOf(unit);
    mpq_class value(v.Digits);
    value *= Ten(v.Exponent);
    if (v.Negative)
        value = -value;
    return {value * f.Ratio, f.Power};
}

BaseAmount AmountOf(const mpq_class &v, const db::UnitRow &unit) {
    const Factor f = FactorOf(unit);
    return {v * f.Ratio, f.Power};
}

std::string FormatMixed(const BaseAmount &amount, const std::vector<db::UnitRow> &units,
                        int digits) {
    digits = std::clamp(digits, 1, 15);
    const std::vector<mpq_class> factors = Factors(units, amount.PiPower);
    const bool negative = amount.Value < 0;
    const Parts parts = Split(abs(amount.Value), factors, digits);
    std::string text;
    for (std::size_t i = 0; i < parts.Whole.size(); ++i)
        if (!text.empty() || parts.Whole[i] != 0)
            text += parts.Whole[i].get_str() + " " + units[i].Name + " ";
    const bool zero = text.empty() && parts.LastZero;
    text += parts.Last + " " + units.back().Name;
    return negative && !zero ? "-" + text : text;
}

std::string FormatMixed(const mpq_class &baseValue, const std::vector<db::UnitRow> &units,
                        int digits) {
    return FormatMixed(BaseAmount{baseValue, 0}, units, digits);
}

std::vector<std::string> SplitMixedListText(std::string_view text) {
    constexpr std::string_view kFullWidthSemicolon = "；";
    std::vector<std::string> names;
    std::string current;
    const auto flush = [&] {
        names.emplace_back(TrimControl(current));
        current.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ';') {
            flush();
        } else if (text.substr(i, kFullWidthSemicolon.size()) == kFullWidthSemicolon) {
            flush();
            i += kFullWidthSemicolon.size() - 1;
        } else {
            current += text[i];
        }
    }
    flush();
    return names;
}

std::vector<int> ResolveMixedList(const std::vector<std::string> &names,
                                  const std::vector<db::UnitRow> &units) {
    std::map<std::string, const db::UnitRow *> byName;
    for (const db::UnitRow &unit : units)
        byName.emplace(unit.Name, &unit);
    std::vector<db::UnitRow> list;
    std::set<int> seen;
    std::vector<int> ids;
    for (const std::string &name : names) {
        if (name.empty())
            throw EConvertError("混合单位中有空的单位名称");
        const auto found = byName.find(name);
        if (found == byName.end())
            throw EConvertError("这个类别中没有单位“" + name + "”");
        if (!seen.insert(found->second->Id).second)
            throw EConvertError("单位“" + name + "”在混合单位中出现了两次");
        list.push_back(*found->second);
        ids.push_back(found->second->Id);
    }
    Factors(list, 0); // at least two, plain, in decreasing size
    return ids;
}

std::string MixedListName(const std::vector<db::UnitRow> &units) {
    std::string name;
    for (const db::UnitRow &unit : units)
        name += (name.empty() ? "" : ";") + unit.Name;
    return name;
}

} // namespace metrivo::mixed
