#pragma once
// The mixed answer: an amount written in the units of a mixed list, "1 米 75 厘米",
// "5 英尺 8.89763779527559 英寸". Qt-free.
//
// The parts above the last are whole numbers; the last part is rounded once to the given
// significant digits (ties away from zero) and, where it rounds up to a whole unit above,
// carried: 0.99999 英尺 at 3 digits reads "1 英尺 0 英寸", never "0 英尺 12 英寸" (and a
// carry runs on up: 59 分钟 59.9999 秒 -> 1 小时 0 分钟 0 秒 at low digits).
// Zero parts: the largest parts that are zero are left out ("75 厘米", not "0 米 75 厘米");
// from the first part that is not zero on every part is shown, the last one always
// ("1 米 0 厘米"), so that the list reads the same whatever the amount. Zero is "0" in the
// last unit. A negative amount carries its sign once, in front ("-5 英尺 8.9 英寸"); an
// amount that shows as zero has none.

#include "ExactNumber.h"
#include "UnitRow.h"

#include <string>
#include <string_view>
#include <vector>

namespace metrivo::mixed {

// An exact amount of the category's base unit: Value × π^PiPower (π stays where a unit's
// factor holds it, as for 度).
struct BaseAmount {
    mpq_class Value{0};
    int PiPower = 0;
};

// v of the unit as base units. The unit's exact factor is used where it has one, else the
// stored double taken exactly. Throws EConvertError (Chinese message) for a unit that is no
// plain factor of the base unit or has no factor.
BaseAmount AmountOf(const exact::Decimal &v, const db::UnitRow &unit);
// The same for an exact value, such as an expression's.
BaseAmount AmountOf(const mpq_class &v, const db::UnitRow &unit);

// The amount written in the list's units, largest first, with the last part rounded to
// digits significant digits (1 to 15; others are taken as the nearer end). Where the units'
// factors differ in their power of π from the amount, π is taken to 50 digits, far beyond
// any digits shown. Throws EConvertError (Chinese message) for a list of fewer than two units,
// one that is no plain unit with a factor, or units not in decreasing size. Cost linear in
// the size of the amount's whole parts.
std::string FormatMixed(const BaseAmount &amount, const std::vector<db::UnitRow> &units,
                        int digits = 15);

// The same for a rational amount of base units.
std::string FormatMixed(const mpq_class &baseValue, const std::vector<db::UnitRow> &units,
                        int digits = 15);

// The names of a list as a user writes it: separated by ";" or "；", blanks around each
// trimmed ("英尺; 英寸" -> 英尺, 英寸); an empty name stays, to be refused.
std::vector<std::string> SplitMixedListText(std::string_view text);

// The unit ids of a list a user writes: names of the category's units (by name, blanks
// around each ignored), largest first. Throws EConvertError with the Chinese message for the
// user where a name is empty or no unit of units, a unit comes twice, the list has fewer
// than two units or its units are not in decreasing size (or have no plain factor).
std::vector<int> ResolveMixedList(const std::vector<std::string> &names,
                                  const std::vector<db::UnitRow> &units);

// The list's name as the target list and the command line show it: "米;厘米".
std::string MixedListName(const std::vector<db::UnitRow> &units);

} // namespace metrivo::mixed
