/*
 * Parses the unit catalogue text into categories of units and computes each unit's factor exactly,
 * as a GMP rational times a power of π. ParseCatalogue reads the text line by line: the version
 * line, [category] headers, mixed: lists, and unit lines. Each unit line is split into name,
 * definition, reference, source, notes and aliases, and its ParsedUnit is kept in a vector beside
 * the categories. After the last line, each category has its references checked, then
 * CheckAliases, ComputeFactors and CheckMixedLists run in that order. CheckMixedLists reads the
 * Factor and Kind that ComputeFactors stores. Each rule that is broken throws CatalogueError with
 * the line number.
 */
#include "Catalogue.h"

#include "GbkText.h"
#include "NameCollisions.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <optional>
#include <set>

#include <gmpxx.h>

namespace metrivo::catalogue {

// The line number is kept twice: in the what() text as "line N: ..." and in line_.
CatalogueError::CatalogueError(int line, const std::string &message)
    : std::runtime_error("line " + std::to_string(line) + ": " + message), line_(line) {}

namespace {

// --- Exact arithmetic ---------------------------------------------------------------

// A positive number Q × π^PiPower; Q is kept in lowest terms by GMP.
struct Exact {
    // Q starts at 1 and PiPower at 0, so a default Exact is the number 1, which the base unit's
    // map relies on.
    mpq_class Q{1};
    int PiPower = 0;

    bool IsOne() const { return Q == 1 && PiPower == 0; }

    // Products and quotients stay exact: GMP keeps Q reduced, and the powers of π add or subtract.
    friend Exact operator*(const Exact &a, const Exact &b) {
        return {a.Q * b.Q, a.PiPower + b.PiPower};
    }
    friend Exact operator/(const Exact &a, const Exact &b) {
        return {a.Q / b.Q, a.PiPower - b.PiPower};
    }

    // Examples: Q 3/2 without π gives "3/2"; Q 1 with power 1 gives "π"; Q 2 with power 2 gives
    // "2π^2"; Q 3/2 with power 1 gives "3π/2"; Q 1/3 with power -1 gives "1/(3π)".
    std::string ToText() const {
        auto pi = [](int power) {
            return power == 1 ? std::string("π") : "π^" + std::to_string(power);
        };
        const mpz_class &num = Q.get_num();
        const mpz_class &den = Q.get_den();
        std::string text =
            PiPower > 0 ? (num == 1 ? "" : num.get_str()) + pi(PiPower) : num.get_str();
        if (PiPower < 0)
            text += den == 1 ? "/" + pi(-PiPower) : "/(" + den.get_str() + pi(-PiPower) + ")";
        else if (den != 1)
            text += "/" + den.get_str();
        return text;
    }
};

// --- Reading the file ---------------------------------------------------------------

std::string Trim(std::string_view s) {
    // Only spaces, tabs and CR are trimmed; CR covers files with CR LF line ends, since lines are
    // split at LF alone.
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
constexpr std::string_view kMixedKeyword = "mixed:";
constexpr int kMaxExponent = 400; // keeps a typo such as 1e99999 from exhausting memory

// One side of a definition: a decimal (digits, optional point and exponent), "π", or a
// decimal directly followed by "π". A leading sign is read so that a negative number is
// reported as such. Returns the value and its sign (-1, 0 or 1).
Exact ParseTerm(std::string_view text, int line, const std::string &whole, int &sign) {
    Exact value;
    sign = 1;
    std::size_t i = 0;
    // The sign is recorded, not applied: Q stays positive, and each caller decides what a negative
    // sign means.
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        sign = text[i++] == '-' ? -1 : 1;
    std::string_view rest = text.substr(i);
    // π is recognised only as the last bytes of the term, so "2π" is read but "π2" fails as not a
    // number.
    const bool hasPi = rest.size() >= kPi.size() && rest.substr(rest.size() - kPi.size()) == kPi;
    if (hasPi) {
        rest.remove_suffix(kPi.size());
        value.PiPower = 1;
    }
    // A bare π, signed or not, is π itself. An empty term without π, such as "-" alone, is not a
    // number.
    if (rest.empty()) {
        if (!hasPi)
            Fail(line, "not an exact number: \"" + whole + "\"");
        return value;
    }
    std::string digits;
    int digitCount = 0;
    int fractionDigits = 0;
    bool point = false;
    std::size_t k = 0;
    // Digits and at most one point are gathered, and the point is left out of digits. "0.25" gives
    // digits "025", read later as 25, with two fraction digits.
    for (; k < rest.size(); ++k) {
        const char c = rest[k];
        if (c >= '0' && c <= '9') {
            digits.push_back(c);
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
        // An "e" with no digits after it, as in "3e", zeroes digitCount so that the check below
        // fails.
        if (k == expStart)
            digitCount = 0; // an exponent needs digits
        exponent *= expSign;
    }
    // Anything left over, such as a letter, a second point or trailing text, makes the term
    // invalid.
    if (digitCount == 0 || k != rest.size())
        Fail(line, "not an exact number: \"" + whole + "\"");
    // Fraction digits move into the exponent: "1.25e2" gives digits 125 and exponent 2 - 2 = 0, so
    // the value is 125.
    exponent -= fractionDigits;
    // The limit applies to the combined exponent, after the fraction digits are taken off.
    if (std::abs(exponent) > kMaxExponent)
        Fail(line, "exponent out of range: \"" + whole + "\"");
    mpz_class num(digits, 10), scale;
    // A zero value is reported through sign 0, whatever sign was typed.
    if (num == 0)
        sign = 0;
    mpz_ui_pow_ui(scale.get_mpz_t(), 10, static_cast<unsigned long>(std::abs(exponent)));
    value.Q = exponent >= 0 ? mpq_class(num * scale) : mpq_class(num, scale);
    // mpq_class(num, scale) is not reduced when it is built; canonicalize brings, for example,
    // 25/100 to 1/4 before the value is multiplied, compared or printed.
    value.Q.canonicalize();
    return value;
}

// A term, or term/term, with the signs of both terms; refuses a zero divisor.
Exact ParseTermRatio(const std::string &text, int line, int &signA, int &signB) {
    // Only the first slash splits. A second slash stays in the divisor's text and fails there as
    // not a number.
    const auto slash = text.find('/');
    signA = signB = 1;
    Exact value = ParseTerm(std::string_view(text).substr(0, slash), line, text, signA);
    if (slash != std::string::npos) {
        const Exact divisor =
            ParseTerm(std::string_view(text).substr(slash + 1), line, text, signB);
        // A zero divisor is refused even when the dividend is zero.
        if (signB == 0)
            Fail(line, "division by zero in \"" + text + "\"");
        // With a zero dividend the value is left as it is; callers read the zero from signA.
        if (signA != 0)
            value = value / divisor;
    }
    return value;
}

// A definition: a term, or term/term. Refuses zero, negative and a zero divisor.
Exact ParseDefinition(const std::string &text, int line) {
    int signA = 1, signB = 1;
    const Exact value = ParseTermRatio(text, line, signA, signB);
    // A typed minus on zero gives sign 0, so "-0" is reported as zero, not as negative.
    if (signA < 0 || signB < 0)
        Fail(line, "the factor must be positive, not negative: \"" + text + "\"");
    if (signA == 0)
        Fail(line, "the factor must be positive, not zero: \"" + text + "\"");
    return value;
}

// The offset after "+" or "-": a decimal or a ratio of two, without sign or π; 0 allowed.
mpq_class ParseOffset(const std::string &text, int line) {
    int signA = 1, signB = 1;
    const Exact value = ParseTermRatio(text, line, signA, signB);
    // The caller has already taken the sign from " + " or " - ", so a sign inside the text is
    // refused. ParseTerm accepts a leading "+" and reports sign 1, hence the separate text[0]
    // check.
    if (value.PiPower != 0 || signA < 0 || signB < 0 || text.empty() || text[0] == '+')
        Fail(line, "an offset is a number without sign or π: \"" + text + "\"");
    // Q is enough here, since PiPower is 0; a zero offset comes back as 0.
    return signA == 0 ? mpq_class(0) : value.Q;
}

// Splits at every bar and trims each field. A line without bars is one field, and "a||b" gives an
// empty middle field. There is always at least one field.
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
    // The limit counts GBK bytes: 50 bytes hold 25 Chinese characters or 50 ASCII ones.
    if (GbkByteCount(name) > 50)
        Fail(line, std::string(what) + " name longer than 50 bytes in GBK: " + name);
}

// The alias field: names separated by commas; an empty field means none.
std::vector<std::string> SplitAliases(const std::string &field, int line) {
    std::vector<std::string> aliases;
    // An empty field gives no aliases. An empty item, as in "a,,b" or after a trailing comma,
    // fails CheckName.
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
    // units maps each unit name to its unit. aliases maps each alias seen so far to the unit that
    // owns it.
    std::map<std::string, const UnitDef *> units, aliases;
    for (const auto &unit : category.Units)
        units[unit.Name] = &unit;
    for (const auto &unit : category.Units)
        for (const auto &alias : unit.Aliases) {
            // Three cases are refused in this order: an alias equal to its own unit's name, an
            // alias equal to another unit's name, and an alias already given to any unit, its own
            // included.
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

// A real calendar date YYYY-MM-DD: 2023-02-31 and 2023-02-29 are refused, 2024-02-29 not.
bool IsDate(const std::string &s) {
    // Only the exact form with a two-digit month and day is accepted: "2024-2-9" fails the length
    // test.
    if (s.size() != 10 || s[4] != '-' || s[7] != '-')
        return false;
    for (const std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (s[i] < '0' || s[i] > '9')
            return false;
    const std::chrono::year_month_day date{
        std::chrono::year(std::stoi(s.substr(0, 4))),
        std::chrono::month(static_cast<unsigned>(std::stoul(s.substr(5, 2)))),
        std::chrono::day(static_cast<unsigned>(std::stoul(s.substr(8, 2))))};
    // ok() rejects month 13, day 00 and days past the end of the month, with leap years taken into
    // account.
    return date.ok();
}

// What one unit line says before any chain is followed: Value is relative to its reference unit,
// not yet to the base unit.
struct ParsedUnit {
    Exact Value; // one of the unit in its reference unit
    exact::ScaleKind Kind = exact::ScaleKind::Plain;
    mpq_class Offset{0}; // Offset: x of the unit is x × Value + Offset of the reference
};

// How values of a unit reach the base unit: Plain base = v × Factor, Offset base = v ×
// Factor + Offset, Reciprocal base = Factor ÷ v.
struct Map {
    exact::ScaleKind Kind = exact::ScaleKind::Plain;
    Exact Factor;
    mpq_class Offset{0};
};

// The unit's own definition followed by its reference unit's map.
Map Compose(const ParsedUnit &def, const Map &ref, const UnitDef &unit) {
    using K = exact::ScaleKind;
    // Offsets are kept as plain rationals, so any factor that meets an offset must be free of π.
    const auto needRational = [&unit](const Exact &x) {
        if (x.PiPower != 0)
            Fail(unit.Line, "a unit with an offset cannot have π in its factor: " + unit.Name);
    };
    // In numbers: "2 / w", with w plain at factor 3, gives Reciprocal 6; against a reciprocal w at
    // factor F it gives Plain F/2.
    if (def.Kind == K::Reciprocal) {
        if (ref.Kind == K::Offset)
            Fail(unit.Line,
                 "the reciprocal unit " + unit.Name + " refers to a unit with an offset");
        // c ÷ v in F × w is cF ÷ v; c ÷ v in F ÷ w is v × F/c.
        return ref.Kind == K::Plain ? Map{K::Reciprocal, def.Value * ref.Factor, 0}
                                    : Map{K::Plain, ref.Factor / def.Value, 0};
    }
    if (ref.Kind == K::Reciprocal) {
        if (def.Kind == K::Offset)
            Fail(unit.Line,
                 "the unit with an offset " + unit.Name + " refers to a reciprocal unit");
        return {K::Reciprocal, ref.Factor / def.Value, 0}; // F ÷ (c × v)
    }
    // Both plain: the factors multiply, with no limit on π.
    if (def.Kind == K::Plain && ref.Kind == K::Plain)
        return {K::Plain, def.Value * ref.Factor, 0};
    // From here at least one side is Offset, so both factors must be free of π.
    needRational(def.Value);
    needRational(ref.Factor);
    // (c v + o) in F w + O is cF v + oF + O.
    mpq_class offset = def.Offset * ref.Factor.Q + ref.Offset;
    offset.canonicalize();
    // Trace: a unit "2 w + 3", with w = 5 base + 1, gives factor 10 and offset 3 × 5 + 1 = 16.
    return {K::Offset, def.Value * ref.Factor, offset};
}

// Each unit's factor is its own number times the factor of its reference unit, computed
// once per unit: a long chain costs one product per link.
void ComputeFactors(Category &category, const std::vector<ParsedUnit> &parsed) {
    // index maps a name to its position. ParseCatalogue has already checked that every Reference
    // names a unit of this category, so index.at finds each one.
    std::map<std::string, std::size_t> index;
    for (std::size_t i = 0; i < category.Units.size(); ++i)
        index[category.Units[i].Name] = i;
    std::vector<std::optional<Map>> maps(category.Units.size());
    // The base unit, always first, maps to itself: plain factor 1 and no offset.
    maps[0] = Map{};
    std::vector<char> onPath(category.Units.size(), 0);
    for (std::size_t i = 0; i < category.Units.size(); ++i) {
        std::vector<std::size_t> path;
        std::size_t u = i;
        // Walks the references from unit i until it reaches a unit whose map is known. Each unit
        // passed on the way is marked onPath and added to path.
        for (; !maps[u]; u = index.at(category.Units[u].Reference)) {
            // Meeting a marked unit again means the chain loops. The message lists the loop from
            // that unit on, for example "a -> b -> a never reaches the base unit".
            if (onPath[u]) {
                std::string cycle;
                for (auto it = std::find(path.begin(), path.end(), u); it != path.end(); ++it)
                    cycle += category.Units[*it].Name + " -> ";
                Fail(category.Units[u].Line, "definition cycle: " + cycle + category.Units[u].Name +
                                                 " never reaches the base unit " +
                                                 category.Units[0].Name);
            }
            onPath[u] = 1;
            path.push_back(u);
        }
        // Maps are filled from the known end back to unit i, so each Compose sees its reference's
        // finished map. Clearing onPath lets later walks pass through these units.
        for (auto it = path.rbegin(); it != path.rend(); ++it) {
            maps[*it] = Compose(parsed[*it], *maps[u], category.Units[*it]);
            onPath[*it] = 0;
            u = *it;
        }
    }
    using K = exact::ScaleKind;
    // Every map is set by this point, so m-> never meets an empty optional.
    const auto has = [&maps](K kind) {
        return std::any_of(maps.begin(), maps.end(),
                           [kind](const auto &m) { return m->Kind == kind; });
    };
    // A scale with an offset makes the whole category one: base 0 is absolute zero for every
    // unit, and none of them may pass for a plain factor.
    const bool scale = has(K::Offset);
    // The two kinds cannot share one category, since every unit there would be stored as Offset.
    if (scale && has(K::Reciprocal))
        Fail(category.Line, "category " + category.Name +
                                " holds both a unit with an offset and a reciprocal unit");
    for (std::size_t i = 0; i < category.Units.size(); ++i) {
        UnitDef &unit = category.Units[i];
        const Map &map = *maps[i];
        // On such a scale every unit is stored as Offset, so a π factor is refused even on a unit
        // that was plain.
        if (scale && map.Factor.PiPower != 0)
            Fail(unit.Line,
                 "a unit of a scale with an offset cannot have π in its factor: " + unit.Name);
        unit.ExactValue = ExactFactor(map.Factor.Q, map.Factor.PiPower);
        // An empty result stops the parse, with the exact value written into the message.
        const auto nearest = unit.ExactValue.NearestDouble();
        if (!nearest)
            Fail(unit.Line, "factor " + map.Factor.ToText() + " of " + unit.Name +
                                " cannot be stored as a normal double");
        unit.Factor = *nearest;
        unit.Exact = map.Factor.ToText();
        // A plain unit on a scale keeps its offset of 0 but is stored as Offset.
        unit.Kind = scale ? K::Offset : map.Kind;
        unit.Offset = map.Offset;
    }
}

// "mixed: a;b;c": the unit names, trimmed; their checks wait for the factors.
MixedDef ParseMixedLine(const std::string &line, int lineNo) {
    MixedDef list;
    list.Line = lineNo;
    // Only lines that start with "mixed:" reach this point, so the keyword is cut off by its
    // length.
    const std::string_view rest = std::string_view(line).substr(kMixedKeyword.size());
    std::size_t start = 0;
    for (;;) {
        const auto semicolon = rest.find(';', start);
        list.Units.push_back(Trim(rest.substr(
            start, semicolon == std::string_view::npos ? semicolon : semicolon - start)));
        // An empty name anywhere, as from ";;" or a trailing semicolon, fails at once.
        if (list.Units.back().empty())
            Fail(lineNo, "empty unit name in the mixed list \"" + Trim(rest) + "\"");
        if (semicolon == std::string_view::npos)
            return list;
        start = semicolon + 1;
    }
}

// A mixed list names at least two plain units of its category, each larger than the next,
// none twice; no list is written twice.
void CheckMixedLists(const Category &category) {
    std::map<std::string, const UnitDef *> units;
    for (const auto &unit : category.Units)
        units[unit.Name] = &unit;
    // Read after ComputeFactors has set each Kind. One reciprocal unit, or one unit with an
    // offset, forbids every mixed list in the category.
    const bool plain = std::all_of(category.Units.begin(), category.Units.end(),
                                   [](const auto &u) { return u.Kind == exact::ScaleKind::Plain; });
    std::set<std::vector<std::string>> seen;
    for (const MixedDef &list : category.Mixed) {
        // A sum of parts means nothing on a scale with an offset or against a reciprocal unit.
        if (!plain)
            Fail(list.Line, "no mixed list in " + category.Name +
                                ": its units are not all plain factors of the base unit");
        if (list.Units.size() < 2)
            Fail(list.Line, "a mixed list needs at least two units");
        std::set<const UnitDef *> used;
        const UnitDef *previous = nullptr;
        for (const std::string &name : list.Units) {
            const auto found = units.find(name);
            if (found == units.end())
                Fail(list.Line, "unknown unit " + name + " in the mixed list of " + category.Name);
            const UnitDef *unit = found->second;
            if (!used.insert(unit).second)
                Fail(list.Line, "unit " + name + " twice in the mixed list");
            // The stored doubles are compared, and equal factors fail too, so each unit must be
            // strictly smaller than the one before it.
            if (previous != nullptr && !(previous->Factor > unit->Factor))
                Fail(list.Line, "the mixed list must go from the largest unit to the smallest: " +
                                    name + " is not smaller than " + previous->Name);
            previous = unit;
        }
        // Lists are compared as ordered name sequences; the strict order check means a set of
        // units can pass in only one order.
        if (!seen.insert(list.Units).second)
            Fail(list.Line, "the mixed list is repeated in " + category.Name);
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
    // pos <= size lets a last line without a newline be read. A text that ends in a newline yields
    // one more, empty, line, which is skipped.
    while (pos <= text.size()) {
        auto end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string line = Trim(text.substr(pos, end - pos));
        pos = end + 1;
        ++lineNo;
        // Blank lines and lines starting with # are skipped but still counted, so line numbers
        // match the file.
        if (line.empty() || line[0] == '#')
            continue;
        // rfind with position 0 tests whether the line starts with the text; 8 below is the length
        // of "version:".
        if (line.rfind("version:", 0) == 0) {
            if (versionLine != 0)
                Fail(lineNo, "second version line (the first is on line " +
                                 std::to_string(versionLine) + ")");
            versionLine = lineNo;
            catalogue.Version = Trim(std::string_view(line).substr(8));
            if (!IsDate(catalogue.Version))
                Fail(lineNo,
                     "the version must be a date YYYY-MM-DD that exists: " + catalogue.Version);
            continue;
        }
        // The line is trimmed and not empty here, so front and back are its real first and last
        // characters.
        if (line.front() == '[') {
            if (line.back() != ']')
                Fail(lineNo, "expected: [category]");
            // The inner text is trimmed, so "[ length ]" and "[length]" name the same category and
            // count as duplicates.
            Category category{Trim(line.substr(1, line.size() - 2)), lineNo, {}, {}};
            CheckName(category.Name, lineNo, "category");
            for (const auto &other : catalogue.Categories)
                if (other.Name == category.Name)
                    Fail(lineNo, "duplicate category " + category.Name + " (first on line " +
                                     std::to_string(other.Line) + ")");
            catalogue.Categories.push_back(std::move(category));
            // parsed gets one vector for each category, so its index stays equal to the category's
            // index.
            parsed.emplace_back();
            continue;
        }
        if (line.rfind(kMixedKeyword, 0) == 0) {
            if (catalogue.Categories.empty())
                Fail(lineNo, "mixed list outside a category");
            catalogue.Categories.back().Mixed.push_back(ParseMixedLine(line, lineNo));
            continue;
        }
        if (catalogue.Categories.empty())
            Fail(lineNo, "unit outside a category");
        const auto fields = SplitFields(line);
        // More than four fields, or no '=' in the first field, is refused; a line with one field
        // fails later for lack of a source.
        const auto eq = fields[0].find('=');
        if (eq == std::string::npos || fields.size() > 4)
            Fail(lineNo, "expected: name = number reference | source | notes | aliases");
        UnitDef unit;
        unit.Line = lineNo;
        unit.Name = Trim(std::string_view(fields[0]).substr(0, eq));
        const std::string definition = Trim(std::string_view(fields[0]).substr(eq + 1));
        // The definition ends at its first blank: "1.5 m" gives number "1.5" and reference "m", so
        // the number itself cannot hold a space.
        const auto space = definition.find_first_of(" \t");
        if (space == std::string::npos)
            Fail(lineNo, "expected: name = number reference | source | notes | aliases");
        unit.Definition = definition.substr(0, space);
        unit.Reference = Trim(std::string_view(definition).substr(space + 1));
        ParsedUnit how;
        // "<number> / <reference>": x of the unit is <number> ÷ x of the reference.
        if (unit.Reference.rfind("/ ", 0) == 0) {
            how.Kind = exact::ScaleKind::Reciprocal;
            // The "/ " is cut off, so what remains is the reference name.
            unit.Reference = Trim(std::string_view(unit.Reference).substr(2));
        }
        // "<number> <reference> + <offset>" (or "- <offset>"): x × <number> + <offset>.
        for (const char *sign : {" + ", " - "}) {
            // Searched from the right, so "x - y + 3" gives reference "x - y" and offset 3. Once
            // the kind is not Plain, the other sign is skipped: only one offset is read, and a
            // reciprocal line never takes one.
            const auto at = unit.Reference.rfind(sign);
            if (at == std::string::npos || how.Kind != exact::ScaleKind::Plain)
                continue;
            how.Kind = exact::ScaleKind::Offset;
            how.Offset = ParseOffset(Trim(std::string_view(unit.Reference).substr(at + 3)), lineNo);
            // The offset is parsed without a sign; the minus form negates it here.
            if (sign[1] == '-')
                how.Offset = -how.Offset;
            unit.Reference = Trim(std::string_view(unit.Reference).substr(0, at));
        }
        // Also reached when nothing is left after the "/" or before the offset.
        if (unit.Reference.empty())
            Fail(lineNo, "expected: name = number reference | source | notes | aliases");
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
        // Only the first unit of a category may name itself, and it must; that is how the base
        // unit is written.
        const bool selfReference = unit.Reference == unit.Name;
        if (category.Units.empty() && !selfReference)
            Fail(lineNo, "category " + category.Name + " has no base unit: its first unit " +
                             unit.Name + " must be defined as 1 " + unit.Name);
        if (!category.Units.empty() && selfReference)
            Fail(lineNo, unit.Name + " refers to itself, but only the first unit of a "
                                     "category is its base unit");
        // The base unit's number must be exactly 1: "1.0" passes, because its Q reduces from 10/10
        // to 1.
        how.Value = ParseDefinition(unit.Definition, lineNo);
        if (selfReference && (!how.Value.IsOne() || how.Kind != exact::ScaleKind::Plain))
            Fail(lineNo, "the base unit " + unit.Name + " must be defined as 1 " + unit.Name);
        category.Units.push_back(std::move(unit));
        // Units and parsed grow together, so parsed[c][i] belongs to Units[i] of category c.
        parsed.back().push_back(std::move(how));
    }
    if (versionLine == 0)
        Fail(lineNo, "missing version line (version: YYYY-MM-DD)");
    if (catalogue.Categories.empty())
        Fail(lineNo, "no category");

    for (std::size_t c = 0; c < catalogue.Categories.size(); ++c) {
        Category &category = catalogue.Categories[c];
        // A category header with no unit line after it.
        if (category.Units.empty())
            Fail(category.Line, "category " + category.Name + " has no base unit");
        std::set<std::string> names;
        for (const auto &unit : category.Units)
            names.insert(unit.Name);
        for (const auto &unit : category.Units) {
            // A reference outside this category is reported together with the category that holds
            // it, if there is one.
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
        // Runs only after every reference in the category is known to exist, so only cycles can
        // stop a chain here.
        ComputeFactors(category, parsed[c]);
        CheckMixedLists(category);
    }
    // Every name and alias as a user types it, letter case included, points at one unit.
    if (const auto collision = names::CheckAliasCollisions(catalogue.Categories))
        Fail(collision->Line, collision->Message);
    return catalogue;
}

} // namespace metrivo::catalogue
