#pragma once
// How the unit editor defines a unit of a category whose units are not plain ratios: a
// temperature scale (every unit has an offset) or fuel consumption (units that run the
// other way beside plain ones). Qt-free, so that the arithmetic is tested on its own.
//
// A new unit is defined against a reference unit R of its category by a factor a and, for
// a temperature, an offset b:
//   temperature:          x new = (x × a + b) R      the new unit has an offset too
//   fuel, same direction: x new = (x × a) R          the new unit is of R's kind
//   fuel, reciprocal:     x new = (a ÷ x) R          the new unit runs against R
// Everything is exact (rationals, π kept where a factor holds it); the stored factor and
// offset are the base unit's, as table DWJQ keeps them.

#include "UnitRow.h"

#include <optional>
#include <string>
#include <string_view>

namespace metrivo {

// Which kind of category a unit list makes: Offset when a unit has an offset, Reciprocal
// when a unit runs the other way, else Plain (the ratio editor serves it).
template <class Units> exact::ScaleKind CategoryScaleKind(const Units &units) {
    for (const auto &unit : units)
        if (unit.Kind != exact::ScaleKind::Plain)
            return unit.Kind;
    return exact::ScaleKind::Plain;
}

// The exact text the editor shows for a rational: a decimal where one is exact ("1.8",
// "-459.67", "0"), else "p/q" ("5/9"). ReadRational reads both back.
std::string RationalText(const mpq_class &value);

// A typed decimal (valid-number syntax) or a fraction of two, with an optional sign in front
// of either; blanks and control characters around it ignored. Nothing for another text, a
// zero denominator, or a value beyond 10^±400.
std::optional<mpq_class> ReadRational(std::string_view text);

// What the user typed for a unit against one reference.
struct ScaleEntry {
    std::string Factor;      // a
    std::string Offset;      // b; temperature only
    bool Reciprocal = false; // fuel: x new = a ÷ x R
};

// The verdict on an entry, in the order the editor tests it.
enum class ScaleVerdict {
    Ok,
    FactorEmpty,
    FactorInvalid,
    FactorNotPositive,
    FactorTooLarge, // beyond 10^±400, or the unit's factor would be outside the double range
    OffsetEmpty,
    OffsetInvalid,
    OffsetTooLarge,   // beyond 10^±400, or the unit's offset would be beyond 10^300
    ReferenceUnusable // the reference has no exact definition to build on
};

// The unit an entry defines against reference unit `reference` of a category of kind
// `category` (Offset or Reciprocal): its Kind, Exact and Offset, and Factor (the nearest
// double) for a plain unit, nothing otherwise. On any verdict but Ok, nothing.
struct ScaleResult {
    ScaleVerdict Verdict = ScaleVerdict::Ok;
    std::optional<db::UnitRow> Unit;
};
ScaleResult DefineScaleUnit(exact::ScaleKind category, const db::UnitRow &reference,
                            const ScaleEntry &entry);

// The entry that shows unit `unit` against reference unit `reference`: the inverse of
// DefineScaleUnit. Nothing when either has no exact definition, or when a temperature
// unit's factor holds π.
std::optional<ScaleEntry> ShowScaleUnit(exact::ScaleKind category, const db::UnitRow &unit,
                                        const db::UnitRow &reference);

// The one-line Chinese explanation the editor shows under the fields.
std::string ScaleExplanation(exact::ScaleKind category, bool reciprocal);

} // namespace metrivo
