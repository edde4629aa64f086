// Every conversion between two shipped units of a category, for typed values of every
// shape, against an exact reference of this test's own: it reads units.catalogue itself,
// multiplies the definitions with GMP rationals (π as a power kept aside), and checks the
// engine's text by reading it back: 15 digits at most, on the grid of the value's 15th
// digit, within half a step of the exact value, and on an exact tie the step away from zero.
#include "CatalogueTestSupport.h"
#include "ConversionEngine.h"
#include "ExactFactors.h"
#include "Statements.h"
#include "TestSupport.h"
#include "UntDM.h"

#include <gtest/gtest.h>

#include <gmpxx.h>
#include <mpfr.h>

#include <map>
#include <set>
#include <sstream>

using namespace metrivo;

namespace {

// Q × π^K.
struct Value {
    // The rational part. A default Value is 1 × π^0, the neutral start that ReferenceFactors
    // multiplies along a unit's chain of references.
    mpq_class Q{1};
    // The power of π is kept apart from Q so that factors with π stay exact. For example, "2π/360"
    // reads as Q = 2/360 = 1/180 with K = 1.
    int K = 0;
};

// Powers of π add: (1/180, K 1) × (360, K 0) gives (2, K 1).
Value operator*(const Value &a, const Value &b) {
    return {a.Q * b.Q, a.K + b.K};
}

// Powers of π subtract, so two factors with one π each give K = 0. The quotient is then a plain
// rational, which sends CheckText down its exact branch.
Value operator/(const Value &a, const Value &b) {
    return {a.Q / b.Q, a.K - b.K};
}

// A decimal such as 12.5, 1e-3 or 1.602176634e-19, exactly.
mpq_class ReadDecimalText(std::string text) {
    // Trace "1.602176634e-19". The exponent starts at -19. Nine digits follow the point, so it
    // becomes -28. The digits "1602176634" are then divided by 10^28.
    long exponent = 0;
    if (const auto e = text.find_first_of("eE"); e != std::string::npos) {
        // std::stol throws if no number follows the e, so the test fails loudly rather than
        // misreading the text.
        exponent = std::stol(text.substr(e + 1));
        text.erase(e);
    }
    bool negative = false;
    // The sign is taken only after the exponent has been cut off. Trace "-2.5e-3": exponent -3,
    // negative, then "2.5" gives exponent -4 and digits "25", so 25/10^4 = 1/400, negated at the
    // end.
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.erase(0, 1);
    }
    if (const auto point = text.find('.'); point != std::string::npos) {
        // Each digit after the point lowers the power of ten by one, since the point is then
        // removed and the digits read as an integer.
        exponent -= static_cast<long>(text.size() - point - 1);
        text.erase(point, 1);
    }
    mpz_class scale;
    // The scale is 10^|exponent|. Whether it multiplies or divides is chosen on the next lines by
    // the exponent's sign.
    mpz_ui_pow_ui(scale.get_mpz_t(), 10, static_cast<unsigned long>(std::labs(exponent)));
    // A mantissa left empty, as after a lone sign, reads as 0.
    mpq_class q(mpz_class(text.empty() ? "0" : text, 10));
    q = exponent >= 0 ? mpq_class(q * scale) : mpq_class(q / scale);
    // Keeps the fraction in lowest terms before the sign is applied.
    q.canonicalize();
    return negative ? mpq_class(-q) : q;
}

// "2π", "π", "4.5" or "1000".
Value ReadTerm(std::string term) {
    Value v;
    const std::string pi = "π";
    // π is several bytes in UTF-8, so the suffix test compares byte lengths. A bare "π" leaves an
    // empty term, and Q keeps its default 1.
    if (term.size() >= pi.size() && term.compare(term.size() - pi.size(), pi.size(), pi) == 0) {
        v.K = 1;
        term.erase(term.size() - pi.size());
    }
    // Only K = 0 or 1 comes from one term. Other powers arise by dividing terms, as in "1/π"
    // giving K = -1.
    if (!term.empty())
        v.Q = ReadDecimalText(term);
    return v;
}

std::string Trim(const std::string &s) {
    const auto b = s.find_first_not_of(" \t\r");
    const auto e = s.find_last_not_of(" \t\r");
    // A line of only blanks trims to the empty string.
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// Category -> unit -> its value in the category's base unit.
std::map<std::string, std::map<std::string, Value>> ReferenceFactors() {
    // Per category, each unit's number together with the name of the unit it is defined in.
    std::map<std::string, std::map<std::string, std::pair<Value, std::string>>> defs;
    std::istringstream in(test::ShippedCatalogueText());
    std::string line, category;
    std::set<std::string> scales;
    while (std::getline(in, line)) {
        line = Trim(line);
        // Mixed lists define no unit.
        if (line.empty() || line[0] == '#' || line.rfind("version:", 0) == 0 ||
            line.rfind("mixed:", 0) == 0)
            continue;
        if (line[0] == '[') {
            // "[长度]" gives 长度. The header must end in ']', because one byte is cut from each end.
            category = line.substr(1, line.size() - 2);
            continue;
        }
        // Only the text before the first '|' is the definition; the rest of the line is not read
        // here.
        const std::string head = line.substr(0, line.find('|'));
        const auto eq = head.find('=');
        const std::string name = Trim(head.substr(0, eq));
        // In a line like "千米 = 1000 米", name is 千米, number is 1000 and reference is 米. The base
        // unit names itself, which ends the chain walked below.
        const std::string rest = Trim(head.substr(eq + 1));
        const auto space = rest.find(' ');
        const std::string number = rest.substr(0, space);
        const std::string reference = Trim(rest.substr(space + 1));
        // A scale with an offset or a reciprocal unit: no factor; its own tests hold it.
        if (reference.rfind("/ ", 0) == 0 || reference.find(" + ") != std::string::npos ||
            reference.find(" - ") != std::string::npos)
            scales.insert(category);
        // The number may be a quotient such as "2π/360". Each side goes through ReadTerm, so π can
        // appear on either side.
        const auto slash = number.find('/');
        Value v = ReadTerm(number.substr(0, slash));
        if (slash != std::string::npos)
            v = v / ReadTerm(number.substr(slash + 1));
        // A later line with the same name in the same category replaces the earlier one.
        defs[category][name] = {v, reference};
    }
    std::map<std::string, std::map<std::string, Value>> factors;
    // Categories with any offset or reciprocal unit are dropped before the chains are walked, so
    // they have no entry in the result.
    for (const auto &cat : scales)
        defs.erase(cat);
    for (const auto &[cat, units] : defs)
        for (const auto &[name, def] : units) {
            // Starts at 1 and multiplies each definition along the references until a unit refers
            // to itself. For example, 千米 → 米 gives 1000 × 1. units.at throws if a reference names
            // no unit of the same category.
            Value f;
            for (std::string u = name;;) {
                const auto &[v, ref] = units.at(u);
                f = f * v;
                if (ref == u)
                    break;
                u = ref;
            }
            factors[cat][name] = f;
        }
    return factors;
}

// floor(log10(|v|)) of a non-zero rational.
long Log10Floor(const mpq_class &v) {
    const mpq_class a = abs(v);
    // The first guess is the difference of decimal digit counts of the numerator and denominator.
    // mpz_sizeinbase can report one digit too many, so the two loops correct the guess. Trace
    // 1/400: the guess is 1 − 3 = -2; 1/100 > 1/400 lowers it to -3; 1/100 ≤ 1/400 is false, so
    // the result is -3.
    long e = static_cast<long>(mpz_sizeinbase(a.get_num_mpz_t(), 10)) -
             static_cast<long>(mpz_sizeinbase(a.get_den_mpz_t(), 10));
    const auto power = [](long n) {
        mpz_class p;
        mpz_ui_pow_ui(p.get_mpz_t(), 10, static_cast<unsigned long>(std::labs(n)));
        // Negative powers become 1/10^|n|, so the comparisons stay exact.
        return n >= 0 ? mpq_class(p) : mpq_class(1, p);
    };
    // Zero would never stop this loop. CheckText guards against it by checking shown == 0 before
    // calling.
    while (power(e) > a)
        --e;
    while (power(e + 1) <= a)
        ++e;
    return e;
}

// ok is the verdict. tie marks an exact half-step tie that was resolved away from zero, and the
// sweep counts these. why is set in both exact branches, but is only printed when ok is false.
struct Checked {
    bool ok = false;
    bool tie = false;
    std::string why;
};

// Whether text is value rounded once to 15 significant digits, ties away from zero, in the
// general number text's form.
Checked CheckText(const std::string &text, const Value &value) {
    Checked c;
    std::string digits;
    // Only the mantissa before 'E' is counted. Signs and the point are skipped, and leading zeros
    // are dropped next, so "0.00123" counts 3 digits while trailing zeros count.
    for (const char ch : text.substr(0, text.find('E')))
        if (ch >= '0' && ch <= '9')
            digits += ch;
    digits.erase(0, digits.find_first_not_of('0'));
    if (digits.size() > 15)
        return {false, false, "more than 15 digits"};
    const mpq_class shown = ReadDecimalText(text);
    // A zero exact value accepts any text that reads as zero, with no form or grid check.
    if (value.Q == 0)
        return {shown == 0, false, "zero"};
    const bool scientific = text.find('E') != std::string::npos;
    const long shownLog = shown == 0 ? 0 : Log10Floor(shown);
    // Scientific form is required exactly when the shown value's decimal exponent is below -4 or
    // at least 15. These are the thresholds of C's %g at precision 15: 0.0001 stays plain, 0.00001
    // and 1E+15 do not.
    if (scientific != (shownLog < -4 || shownLog >= 15))
        return {false, false, "wrong form"};
    // The step of the 15th digit of the exact value.
    Value exactValue = value;
    // v is Q × π^K to 512 bits. It is used for e10 and the distance only when K ≠ 0.
    mpfr_t pi, v;
    mpfr_inits2(512, pi, v, static_cast<mpfr_ptr>(nullptr));
    mpfr_const_pi(pi, MPFR_RNDN);
    mpfr_pow_si(pi, pi, exactValue.K, MPFR_RNDN);
    mpfr_mul_q(v, pi, exactValue.Q.get_mpq_t(), MPFR_RNDN);
    long e10 = 0;
    // Without π the value is rational, so its decimal exponent is found exactly.
    if (exactValue.K == 0) {
        e10 = Log10Floor(exactValue.Q);
    } else {
        mpfr_t l;
        mpfr_init2(l, 512);
        mpfr_abs(l, v, MPFR_RNDN);
        mpfr_log10(l, l, MPFR_RNDN);
        mpfr_floor(l, l);
        e10 = mpfr_get_si(l, MPFR_RNDN);
        mpfr_clear(l);
    }
    mpz_class p;
    // The step is 10^(e10 − 14), the unit of the 15th significant digit. For an exact value of
    // 0.5399568…, e10 = -1 and the step is 10^-15.
    mpz_ui_pow_ui(p.get_mpz_t(), 10, static_cast<unsigned long>(std::labs(e10 - 14)));
    const mpq_class step = e10 - 14 >= 0 ? mpq_class(p) : mpq_class(1, p);
    // Text with fewer digits, such as "1" for a step of 10^-14, is still a whole number of steps
    // and passes the grid check.
    const mpq_class steps = shown / step;
    if (steps.get_den() != 1)
        c = {false, false, "not on the grid of the 15th digit"};
    else if (exactValue.K == 0) {
        // Exact rational comparison. A distance of exactly half a step counts only when the shown
        // value lies farther from zero than the exact one.
        const mpq_class distance = abs(mpq_class(shown - exactValue.Q));
        const mpq_class half = step / 2;
        c.tie = distance == half;
        c.ok = distance < half || (c.tie && abs(shown) > abs(exactValue.Q));
        c.why = "not the nearest (ties away from zero)";
    } else {
        // With π the value is irrational, so no exact tie exists. The distance is compared with
        // half a step in 512-bit floats, and it must be strictly less.
        mpfr_t d, h;
        mpfr_inits2(512, d, h, static_cast<mpfr_ptr>(nullptr));
        mpfr_set_q(d, shown.get_mpq_t(), MPFR_RNDN);
        mpfr_sub(d, d, v, MPFR_RNDN);
        mpfr_abs(d, d, MPFR_RNDN);
        mpfr_set_q(h, mpq_class(step / 2).get_mpq_t(), MPFR_RNDN);
        c.ok = mpfr_less_p(d, h) != 0;
        c.why = "not the nearest";
        mpfr_clears(d, h, static_cast<mpfr_ptr>(nullptr));
    }
    mpfr_clears(pi, v, static_cast<mpfr_ptr>(nullptr));
    return c;
}

int Position(const ConversionEngine &engine, const std::string &name) {
    for (std::size_t i = 0; i < engine.Units.size(); ++i)
        if (engine.Units[i].Name == name)
            return static_cast<int>(i);
    // -1 when the engine has no unit of that name; it is passed on to Calculate unchanged.
    return -1;
}

} // namespace

TEST(ExactSweep, EveryShippedPairGivesTheExactValueRoundedOnce) {
    // The reference comes from the catalogue text alone, independent of the factors the database
    // stores.
    const auto reference = ReferenceFactors();
    test::TempDataDir dir;
    db::TDMMain dm(dir.DataDir());
    // Integers, a short fraction, a negative scientific value, more than 15 significant digits and
    // a value of 1e20.
    const char *const values[] = {"1",    "3", "0.1", "12345.678", "-2.5e-3", "123456789.123456789",
                                  "1e20", "-7"};
    int ties = 0;
    for (const auto &category : db::ReadCategoryTable(dm)) {
        SCOPED_TRACE(category.Name);
        if (category.Name == "温度" || category.Name == "油耗")
            continue; // not ratios: their tables are in the engine's scale tests
        ConversionEngine engine;
        engine.SetUnits(db::SelectUnits(dm, category.Id));
        // at throws for a category that ReferenceFactors dropped as a scale, so every such
        // category must be skipped above.
        const auto &factors = reference.at(category.Name);
        ASSERT_EQ(engine.Units.size(), factors.size());
        for (const auto &from : engine.Units) {
            // Every unit of a ratio category must carry an exact factor, or the engine could not
            // be expected to round once.
            ASSERT_TRUE(from.Exact.has_value()) << from.Name << " has no exact factor";
            for (const auto &to : engine.Units)
                for (const char *typed : values) {
                    // Typed value × the from unit's base factor ÷ the to unit's base factor,
                    // exact, with π kept as a power.
                    const Value exact = Value{ReadDecimalText(typed), 0} * factors.at(from.Name) /
                                        factors.at(to.Name);
                    const std::string shown = engine.Calculate(typed, Position(engine, from.Name),
                                                               Position(engine, to.Name));
                    const Checked c = CheckText(shown, exact);
                    ASSERT_TRUE(c.ok) << typed << " " << from.Name << " -> " << to.Name << " shows "
                                      << shown << ": " << c.why;
                    ties += c.tie ? 1 : 0;
                }
        }
    }
    // At least one pair must land exactly on a half step, so the ties-away rule was actually
    // exercised.
    EXPECT_GT(ties, 0); // exact ties were among them
}

// The results a user checks by hand, in the shipped database.
TEST(ExactSweep, SpotChecks) {
    test::TempDataDir dir;
    db::TDMMain dm(dir.DataDir());
    std::map<std::string, int> categories;
    for (const auto &row : db::ReadCategoryTable(dm))
        categories[row.Name] = row.Id;
    // Expected texts are compared character for character, including the 15-digit rounding.
    const struct {
        const char *category, *typed, *from, *to, *shown;
    } rows[] = {
        {"长度", "1", "千米", "海里", "0.539956803455724"},
        {"体积", "12345.678", "英制及耳", "升", "1753.89260309438"}, // a tie, away from zero
        {"力", "1", "牛", "磅力", "0.22480894309971"},
        {"面积", "1", "市亩", "平方码", "797.326697534054"},
        {"长度", "3", "市尺", "米", "1"},
        {"角度", "180", "度", "弧度", "3.14159265358979"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.typed) + " " + row.from + " -> " + row.to);
        ConversionEngine engine;
        engine.SetUnits(db::SelectUnits(dm, categories.at(row.category)));
        EXPECT_EQ(engine.Calculate(row.typed, Position(engine, row.from), Position(engine, row.to)),
                  row.shown);
    }
}

// An older copy has no table DWJQ, and a Metrivo that does not know the table may change a
// factor behind it: both convert through the stored doubles, exactly as before.
TEST(ExactSweep, WithoutExactFactorsTheDoublesConvertAsBefore) {
    test::TempDataDir dir;
    db::TDMMain dm(dir.DataDir());
    int length = 0;
    for (const auto &row : db::ReadCategoryTable(dm))
        if (row.Name == "长度")
            length = row.Id;
    ConversionEngine exact;
    exact.SetUnits(db::SelectUnits(dm, length));
    // A copy with every exact factor cleared. This is the double-only path that the copies below
    // must match.
    ConversionEngine doubles = exact;
    for (auto &unit : doubles.Units)
        unit.Exact.reset();
    const int km = Position(exact, "千米"), nmi = Position(exact, "海里"),
              m = Position(exact, "米");

    // Changing the stored double for 千米 makes its exact factor drop, as checked next, while the
    // other units keep theirs.
    dm.Database().Execute("update DW set JBBZ = 1001 where DWMC = '千米'");
    ConversionEngine edited;
    edited.SetUnits(db::SelectUnits(dm, length));
    EXPECT_FALSE(edited.Units[static_cast<std::size_t>(km)].Exact.has_value());
    EXPECT_TRUE(edited.Units[static_cast<std::size_t>(nmi)].Exact.has_value());
    EXPECT_EQ(edited.Calculate("1", km, m), "1001");
    // 1852 × 1852 = 3429904 metres, still exact through the unchanged factor of 海里.
    EXPECT_EQ(edited.Calculate("1852", nmi, m), "3429904"); // the others stay exact

    // Restores the double, then removes the exact-factor table altogether.
    dm.Database().Execute("update DW set JBBZ = 1000 where DWMC = '千米'");
    dm.Database().Execute("DROP TABLE DWJQ");
    EXPECT_FALSE(db::HasExactFactorTable(dm.Database()));
    ConversionEngine older;
    older.SetUnits(db::SelectUnits(dm, length));
    ASSERT_EQ(older.Units.size(), exact.Units.size());
    for (const auto &unit : older.Units)
        EXPECT_FALSE(unit.Exact.has_value()) << unit.Name;
    // The double path ends in …723, where the exact path in SpotChecks gives …724.
    EXPECT_EQ(older.Calculate("1", km, nmi), "0.539956803455723"); // today's last digit
    const int n = static_cast<int>(older.Units.size());
    // With the table gone, every pair and value must equal the engine whose exact factors were
    // cleared.
    for (int from = 0; from < n; ++from)
        for (int to = 0; to < n; ++to)
            for (const char *typed : {"1", "0.1", "12345.678", "-2.5e-3"})
                ASSERT_EQ(older.Calculate(typed, from, to), doubles.Calculate(typed, from, to))
                    << typed << " " << older.Units[static_cast<std::size_t>(from)].Name << " -> "
                    << older.Units[static_cast<std::size_t>(to)].Name;
}
