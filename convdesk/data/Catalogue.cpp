#include "Catalogue.h"

#include "GbkText.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <set>

namespace metrivo::catalogue {

CatalogueError::CatalogueError(int line, const std::string &message)
    : std::runtime_error("line " + std::to_string(line) + ": " + message), line_(line) {}

namespace {

// --- Exact arithmetic ---------------------------------------------------------------

// A natural number of any size, little-endian 32-bit limbs without leading zeros. Only
// what exact factor chains need: products, gcd, and the division for rounding.
class BigNat {
public:
    BigNat() = default;
    BigNat(std::uint64_t v) {
        for (; v != 0; v >>= 32)
            limbs_.push_back(static_cast<std::uint32_t>(v));
    }

    bool IsZero() const { return limbs_.empty(); }
    bool IsOne() const { return limbs_.size() == 1 && limbs_[0] == 1; }

    std::size_t BitLength() const {
        if (limbs_.empty())
            return 0;
        std::size_t bits = 32 * (limbs_.size() - 1);
        for (std::uint32_t top = limbs_.back(); top != 0; top >>= 1)
            ++bits;
        return bits;
    }

    bool TestBit(std::size_t i) const {
        return i / 32 < limbs_.size() && ((limbs_[i / 32] >> (i % 32)) & 1u) != 0;
    }

    // Valid only below 2^64.
    std::uint64_t Low64() const {
        std::uint64_t v = 0;
        for (std::size_t i = std::min<std::size_t>(limbs_.size(), 2); i-- > 0;)
            v = (v << 32) | limbs_[i];
        return v;
    }

    friend int Compare(const BigNat &a, const BigNat &b) {
        if (a.limbs_.size() != b.limbs_.size())
            return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
        for (std::size_t i = a.limbs_.size(); i-- > 0;)
            if (a.limbs_[i] != b.limbs_[i])
                return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
        return 0;
    }
    friend bool operator==(const BigNat &a, const BigNat &b) { return Compare(a, b) == 0; }

    friend BigNat operator*(const BigNat &a, const BigNat &b) {
        BigNat r;
        if (a.IsZero() || b.IsZero())
            return r;
        r.limbs_.assign(a.limbs_.size() + b.limbs_.size(), 0);
        for (std::size_t i = 0; i < a.limbs_.size(); ++i) {
            std::uint64_t carry = 0;
            for (std::size_t j = 0; j < b.limbs_.size(); ++j) {
                const std::uint64_t t =
                    std::uint64_t{a.limbs_[i]} * b.limbs_[j] + r.limbs_[i + j] + carry;
                r.limbs_[i + j] = static_cast<std::uint32_t>(t);
                carry = t >> 32;
            }
            r.limbs_[i + b.limbs_.size()] = static_cast<std::uint32_t>(carry);
        }
        r.Trim();
        return r;
    }

    // this = this * m + a
    void MulAdd(std::uint32_t m, std::uint32_t a) {
        std::uint64_t carry = a;
        for (auto &limb : limbs_) {
            const std::uint64_t t = std::uint64_t{limb} * m + carry;
            limb = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        if (carry != 0)
            limbs_.push_back(static_cast<std::uint32_t>(carry));
        Trim();
    }

    // this -= b; requires this >= b.
    void Subtract(const BigNat &b) {
        std::int64_t borrow = 0;
        for (std::size_t i = 0; i < limbs_.size(); ++i) {
            std::int64_t t = std::int64_t{limbs_[i]} - borrow -
                             (i < b.limbs_.size() ? std::int64_t{b.limbs_[i]} : 0);
            borrow = t < 0 ? 1 : 0;
            limbs_[i] = static_cast<std::uint32_t>(t + (borrow << 32));
        }
        Trim();
    }

    BigNat ShiftedLeft(std::size_t bits) const {
        if (IsZero())
            return {};
        BigNat r;
        r.limbs_.assign(bits / 32, 0);
        const unsigned s = bits % 32;
        std::uint32_t carry = 0;
        for (const std::uint32_t limb : limbs_) {
            r.limbs_.push_back(s == 0 ? limb : (limb << s) | carry);
            carry = s == 0 ? 0 : limb >> (32 - s);
        }
        if (carry != 0)
            r.limbs_.push_back(carry);
        return r;
    }

    // Binary long division; the numbers here are a few hundred bits at most.
    static void DivMod(const BigNat &a, const BigNat &b, BigNat &quotient, BigNat &remainder) {
        quotient = {};
        remainder = {};
        for (std::size_t i = a.BitLength(); i-- > 0;) {
            remainder = remainder.ShiftedLeft(1);
            if (a.TestBit(i)) {
                if (remainder.limbs_.empty())
                    remainder.limbs_.push_back(0);
                remainder.limbs_[0] |= 1u;
            }
            if (Compare(remainder, b) >= 0) {
                remainder.Subtract(b);
                quotient.SetBit(i);
            }
        }
    }

    static BigNat Gcd(BigNat a, BigNat b) {
        while (!b.IsZero()) {
            BigNat q, r;
            DivMod(a, b, q, r);
            a = std::move(b);
            b = std::move(r);
        }
        return a;
    }

    std::string ToDecimal() const {
        if (IsZero())
            return "0";
        std::string digits;
        std::vector<std::uint32_t> n = limbs_;
        while (!n.empty()) {
            std::uint64_t rem = 0;
            for (std::size_t i = n.size(); i-- > 0;) {
                const std::uint64_t cur = (rem << 32) | n[i];
                n[i] = static_cast<std::uint32_t>(cur / 10);
                rem = cur % 10;
            }
            while (!n.empty() && n.back() == 0)
                n.pop_back();
            digits.push_back(static_cast<char>('0' + rem));
        }
        return {digits.rbegin(), digits.rend()};
    }

private:
    void SetBit(std::size_t i) {
        if (limbs_.size() <= i / 32)
            limbs_.resize(i / 32 + 1, 0);
        limbs_[i / 32] |= 1u << (i % 32);
    }
    void Trim() {
        while (!limbs_.empty() && limbs_.back() == 0)
            limbs_.pop_back();
    }

    std::vector<std::uint32_t> limbs_;
};

BigNat Pow10(int n) {
    BigNat r(1);
    for (int i = 0; i < n; ++i)
        r.MulAdd(10, 0);
    return r;
}

// A positive number Num / Den × π^PiPower, kept in lowest terms.
struct Exact {
    BigNat Num{1};
    BigNat Den{1};
    int PiPower = 0;

    void Reduce() {
        const BigNat g = BigNat::Gcd(Num, Den);
        if (!g.IsOne()) {
            BigNat q, r;
            BigNat::DivMod(Num, g, q, r);
            Num = std::move(q);
            BigNat::DivMod(Den, g, q, r);
            Den = std::move(q);
        }
    }

    friend Exact operator*(const Exact &a, const Exact &b) {
        Exact r{a.Num * b.Num, a.Den * b.Den, a.PiPower + b.PiPower};
        r.Reduce();
        return r;
    }
    friend Exact operator/(const Exact &a, const Exact &b) {
        Exact r{a.Num * b.Den, a.Den * b.Num, a.PiPower - b.PiPower};
        r.Reduce();
        return r;
    }

    std::string ToText() const {
        auto pi = [](int power) {
            return power == 1 ? std::string("π") : "π^" + std::to_string(power);
        };
        std::string text =
            PiPower > 0 ? (Num.IsOne() ? "" : Num.ToDecimal()) + pi(PiPower) : Num.ToDecimal();
        if (PiPower < 0)
            text += Den.IsOne() ? "/" + pi(-PiPower) : "/(" + Den.ToDecimal() + pi(-PiPower) + ")";
        else if (!Den.IsOne())
            text += "/" + Den.ToDecimal();
        return text;
    }
};

// π to 50 decimals; its true value lies in [kPi, kPi + 1E-50].
constexpr const char *kPiDigits = "314159265358979323846264338327950288419716939937510";
constexpr int kPiDecimals = 50;

// The double nearest to p / q (p, q > 0), ties to even; nothing when the value lies
// outside the range of normal doubles.
std::optional<double> NearestDouble(const BigNat &p, const BigNat &q) {
    const long e = static_cast<long>(p.BitLength()) - static_cast<long>(q.BitLength());
    // p / q lies in (2^(e-1), 2^(e+1)); scaled by 2^s the quotient has 54 or 55 bits.
    const long s = 54 - e;
    const BigNat n = s > 0 ? p.ShiftedLeft(static_cast<std::size_t>(s)) : p;
    const BigNat d = s < 0 ? q.ShiftedLeft(static_cast<std::size_t>(-s)) : q;
    BigNat quotient, remainder;
    BigNat::DivMod(n, d, quotient, remainder);
    std::uint64_t m = quotient.Low64();
    const int drop = m >= (std::uint64_t{1} << 54) ? 2 : 1;
    const std::uint64_t dropped = m & ((std::uint64_t{1} << drop) - 1);
    const std::uint64_t half = std::uint64_t{1} << (drop - 1);
    m >>= drop;
    if (dropped > half || (dropped == half && (!remainder.IsZero() || (m & 1) != 0)))
        ++m;
    long exponent = drop - s;
    if (m == (std::uint64_t{1} << 53)) {
        m >>= 1;
        ++exponent;
    }
    if (exponent + 52 > DBL_MAX_EXP - 1 || exponent + 52 < DBL_MIN_EXP - 1)
        return std::nullopt;
    return std::ldexp(static_cast<double>(m), static_cast<int>(exponent));
}

// The double nearest to the exact value. With π the value is bracketed by two rationals
// 1E-50 apart; both ends must round to the same double, which then is the nearest one.
std::optional<double> NearestDouble(const Exact &x) {
    if (x.PiPower == 0)
        return NearestDouble(x.Num, x.Den);
    BigNat lo, hi;
    for (const char *c = kPiDigits; *c != 0; ++c)
        lo.MulAdd(10, static_cast<std::uint32_t>(*c - '0'));
    hi = lo;
    hi.MulAdd(1, 1);
    BigNat loPow(1), hiPow(1), scale(1);
    const BigNat ten50 = Pow10(kPiDecimals);
    for (int i = 0; i < std::abs(x.PiPower); ++i) {
        loPow = loPow * lo;
        hiPow = hiPow * hi;
        scale = scale * ten50;
    }
    std::optional<double> a, b;
    if (x.PiPower > 0) {
        a = NearestDouble(x.Num * loPow, x.Den * scale);
        b = NearestDouble(x.Num * hiPow, x.Den * scale);
    } else {
        a = NearestDouble(x.Num * scale, x.Den * hiPow);
        b = NearestDouble(x.Num * scale, x.Den * loPow);
    }
    if (!a || !b || *a != *b)
        return std::nullopt;
    return a;
}

// --- Reading the file ---------------------------------------------------------------

std::string Trim(std::string_view s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string_view::npos)
        return {};
    const auto e = s.find_last_not_of(" \t\r");
    return std::string(s.substr(b, e - b + 1));
}

[[noreturn]] void Fail(int line, const std::string &message) {
    throw CatalogueError(line, message);
}

constexpr std::string_view kPi = "π";
constexpr int kMaxExponent = 400; // keeps a typo such as 1e99999 from exhausting memory

// One side of a definition: a decimal (digits, optional point and exponent), "π", or a
// decimal directly followed by "π". A leading sign is read so that a negative number is
// reported as such. Returns the value and its sign (-1, 0 or 1).
Exact ParseTerm(std::string_view text, int line, const std::string &whole, int &sign) {
    Exact value;
    sign = 1;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        sign = text[i++] == '-' ? -1 : 1;
    std::string_view rest = text.substr(i);
    const bool hasPi = rest.size() >= kPi.size() && rest.substr(rest.size() - kPi.size()) == kPi;
    if (hasPi) {
        rest.remove_suffix(kPi.size());
        value.PiPower = 1;
    }
    if (rest.empty()) {
        if (!hasPi)
            Fail(line, "not an exact number: \"" + whole + "\"");
        return value;
    }
    BigNat digits;
    int digitCount = 0;
    int fractionDigits = 0;
    bool point = false;
    std::size_t k = 0;
    for (; k < rest.size(); ++k) {
        const char c = rest[k];
        if (c >= '0' && c <= '9') {
            digits.MulAdd(10, static_cast<std::uint32_t>(c - '0'));
            ++digitCount;
            fractionDigits += point ? 1 : 0;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    long exponent = 0;
    if (k < rest.size() && (rest[k] == 'e' || rest[k] == 'E')) {
        ++k;
        int expSign = 1;
        if (k < rest.size() && (rest[k] == '+' || rest[k] == '-'))
            expSign = rest[k++] == '-' ? -1 : 1;
        const std::size_t expStart = k;
        for (; k < rest.size() && rest[k] >= '0' && rest[k] <= '9'; ++k)
            exponent = std::min<long>(exponent * 10 + (rest[k] - '0'), 100000);
        if (k == expStart)
            digitCount = 0; // an exponent needs digits
        exponent *= expSign;
    }
    if (digitCount == 0 || k != rest.size())
        Fail(line, "not an exact number: \"" + whole + "\"");
    exponent -= fractionDigits;
    if (std::abs(exponent) > kMaxExponent)
        Fail(line, "exponent out of range: \"" + whole + "\"");
    if (digits.IsZero())
        sign = 0;
    value.Num = digits;
    if (exponent >= 0)
        value.Num = value.Num * Pow10(static_cast<int>(exponent));
    else
        value.Den = Pow10(static_cast<int>(-exponent));
    value.Reduce();
    return value;
}

// A definition: a term, or term/term. Refuses zero, negative and a zero divisor.
Exact ParseDefinition(const std::string &text, int line) {
    const auto slash = text.find('/');
    int signA = 1, signB = 1;
    Exact value = ParseTerm(std::string_view(text).substr(0, slash), line, text, signA);
    if (slash != std::string::npos) {
        const Exact divisor =
            ParseTerm(std::string_view(text).substr(slash + 1), line, text, signB);
        if (signB == 0)
            Fail(line, "division by zero in \"" + text + "\"");
        if (signA != 0)
            value = value / divisor;
    }
    if (signA < 0 || signB < 0)
        Fail(line, "the factor must be positive, not negative: \"" + text + "\"");
    if (signA == 0)
        Fail(line, "the factor must be positive, not zero: \"" + text + "\"");
    return value;
}

std::vector<std::string> SplitFields(std::string_view s) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const auto bar = s.find('|', start);
        fields.push_back(Trim(s.substr(start, bar == std::string_view::npos ? bar : bar - start)));
        if (bar == std::string_view::npos)
            return fields;
        start = bar + 1;
    }
}

void CheckName(const std::string &name, int line, const char *what) {
    if (name.empty())
        Fail(line, std::string("empty ") + what + " name");
    if (GbkByteCount(name) > 50)
        Fail(line, std::string(what) + " name longer than 50 bytes in GBK: " + name);
}

// The alias field: names separated by commas; an empty field means none.
std::vector<std::string> SplitAliases(const std::string &field, int line) {
    std::vector<std::string> aliases;
    if (field.empty())
        return aliases;
    std::size_t start = 0;
    for (;;) {
        const auto comma = field.find(',', start);
        std::string alias = Trim(std::string_view(field).substr(
            start, comma == std::string::npos ? comma : comma - start));
        CheckName(alias, line, "alias");
        aliases.push_back(std::move(alias));
        if (comma == std::string::npos)
            return aliases;
        start = comma + 1;
    }
}

// An alias names one unit of its category: never another unit's name, never twice.
void CheckAliases(const Category &category) {
    std::map<std::string, const UnitDef *> units, aliases;
    for (const auto &unit : category.Units)
        units[unit.Name] = &unit;
    for (const auto &unit : category.Units)
        for (const auto &alias : unit.Aliases) {
            if (alias == unit.Name)
                Fail(unit.Line, "alias " + alias + " repeats the name of " + unit.Name);
            if (const auto it = units.find(alias); it != units.end())
                Fail(unit.Line, "alias " + alias + " of " + unit.Name + " is the name of unit " +
                                    alias + " (line " + std::to_string(it->second->Line) +
                                    ") in category " + category.Name);
            const auto [it, added] = aliases.emplace(alias, &unit);
            if (!added)
                Fail(unit.Line, "alias " + alias + " of " + unit.Name + " is already an alias of " +
                                    it->second->Name + " (line " +
                                    std::to_string(it->second->Line) + ") in category " +
                                    category.Name);
        }
}

bool IsDate(const std::string &s) {
    if (s.size() != 10 || s[4] != '-' || s[7] != '-')
        return false;
    for (const std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (s[i] < '0' || s[i] > '9')
            return false;
    const int month = std::stoi(s.substr(5, 2));
    const int day = std::stoi(s.substr(8, 2));
    return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

struct ParsedUnit {
    Exact Value; // one of the unit in its reference unit
};

void ComputeFactors(Category &category, const std::vector<ParsedUnit> &parsed) {
    std::map<std::string, std::size_t> index;
    for (std::size_t i = 0; i < category.Units.size(); ++i)
        index[category.Units[i].Name] = i;
    for (std::size_t i = 0; i < category.Units.size(); ++i) {
        UnitDef &unit = category.Units[i];
        Exact factor;
        std::vector<std::size_t> path;
        for (std::size_t u = i; u != 0; u = index.at(category.Units[u].Reference)) {
            if (std::find(path.begin(), path.end(), u) != path.end()) {
                std::string cycle;
                for (auto it = std::find(path.begin(), path.end(), u); it != path.end(); ++it)
                    cycle += category.Units[*it].Name + " -> ";
                Fail(category.Units[u].Line, "definition cycle: " + cycle + category.Units[u].Name +
                                                 " never reaches the base unit " +
                                                 category.Units[0].Name);
            }
            path.push_back(u);
            factor = factor * parsed[u].Value;
        }
        const auto nearest = NearestDouble(factor);
        if (!nearest)
            Fail(unit.Line, "factor " + factor.ToText() + " of " + unit.Name +
                                " cannot be stored as a normal double");
        unit.Factor = *nearest;
        unit.Exact = factor.ToText();
    }
}

} // namespace

Catalogue ParseCatalogue(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") // a byte-order mark some editors add
        text.remove_prefix(3);
    Catalogue catalogue;
    int versionLine = 0;
    std::vector<std::vector<ParsedUnit>> parsed; // per category, per unit
    int lineNo = 0;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        auto end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string line = Trim(text.substr(pos, end - pos));
        pos = end + 1;
        ++lineNo;
        if (line.empty() || line[0] == '#')
            continue;
        if (line.rfind("version:", 0) == 0) {
            if (versionLine != 0)
                Fail(lineNo, "second version line (the first is on line " +
                                 std::to_string(versionLine) + ")");
            versionLine = lineNo;
            catalogue.Version = Trim(std::string_view(line).substr(8));
            if (!IsDate(catalogue.Version))
                Fail(lineNo, "the version must be a date YYYY-MM-DD: " + catalogue.Version);
            continue;
        }
        if (line.front() == '[') {
            if (line.back() != ']')
                Fail(lineNo, "expected: [category]");
            Category category{Trim(line.substr(1, line.size() - 2)), lineNo, {}};
            CheckName(category.Name, lineNo, "category");
            for (const auto &other : catalogue.Categories)
                if (other.Name == category.Name)
                    Fail(lineNo, "duplicate category " + category.Name + " (first on line " +
                                     std::to_string(other.Line) + ")");
            catalogue.Categories.push_back(std::move(category));
            parsed.emplace_back();
            continue;
        }
        if (catalogue.Categories.empty())
            Fail(lineNo, "unit outside a category");
        const auto fields = SplitFields(line);
        const auto eq = fields[0].find('=');
        if (eq == std::string::npos || fields.size() > 4)
            Fail(lineNo, "expected: name = number reference | source | notes | aliases");
        UnitDef unit;
        unit.Line = lineNo;
        unit.Name = Trim(std::string_view(fields[0]).substr(0, eq));
        const std::string definition = Trim(std::string_view(fields[0]).substr(eq + 1));
        const auto space = definition.find_first_of(" \t");
        if (space == std::string::npos)
            Fail(lineNo, "expected: name = number reference | source | notes | aliases");
        unit.Definition = definition.substr(0, space);
        unit.Reference = Trim(std::string_view(definition).substr(space + 1));
        unit.Source = fields.size() > 1 ? fields[1] : std::string();
        unit.Notes = fields.size() > 2 ? fields[2] : std::string();
        if (fields.size() > 3)
            unit.Aliases = SplitAliases(fields[3], lineNo);
        CheckName(unit.Name, lineNo, "unit");
        if (unit.Source.empty())
            Fail(lineNo, "no source for " + unit.Name);
        Category &category = catalogue.Categories.back();
        for (const auto &other : category.Units)
            if (other.Name == unit.Name)
                Fail(lineNo, "duplicate name in category " + category.Name + ": " + unit.Name +
                                 " (first on line " + std::to_string(other.Line) + ")");
        const bool selfReference = unit.Reference == unit.Name;
        if (category.Units.empty() && !selfReference)
            Fail(lineNo, "category " + category.Name + " has no base unit: its first unit " +
                             unit.Name + " must be defined as 1 " + unit.Name);
        if (!category.Units.empty() && selfReference)
            Fail(lineNo, unit.Name + " refers to itself, but only the first unit of a "
                                     "category is its base unit");
        const Exact value = ParseDefinition(unit.Definition, lineNo);
        if (selfReference && !(value.Num.IsOne() && value.Den.IsOne() && value.PiPower == 0))
            Fail(lineNo, "the base unit " + unit.Name + " must be defined as 1 " + unit.Name);
        category.Units.push_back(std::move(unit));
        parsed.back().push_back({value});
    }
    if (versionLine == 0)
        Fail(lineNo, "missing version line (version: YYYY-MM-DD)");
    if (catalogue.Categories.empty())
        Fail(lineNo, "no category");

    for (std::size_t c = 0; c < catalogue.Categories.size(); ++c) {
        Category &category = catalogue.Categories[c];
        if (category.Units.empty())
            Fail(category.Line, "category " + category.Name + " has no base unit");
        std::set<std::string> names;
        for (const auto &unit : category.Units)
            names.insert(unit.Name);
        for (const auto &unit : category.Units) {
            if (names.count(unit.Reference) != 0)
                continue;
            for (const auto &other : catalogue.Categories)
                for (const auto &u : other.Units)
                    if (u.Name == unit.Reference)
                        Fail(unit.Line, "the reference unit " + unit.Reference + " of " +
                                            unit.Name + " belongs to category " + other.Name +
                                            ", not to " + category.Name);
            Fail(unit.Line, "unknown reference unit " + unit.Reference + " of " + unit.Name);
        }
        CheckAliases(category);
        ComputeFactors(category, parsed[c]);
    }
    return catalogue;
}

} // namespace metrivo::catalogue
