// Defining a unit of a temperature scale or of fuel consumption against another unit, and
// showing a stored one again: exact arithmetic checked against hand-computed definitions.

#include "ScaleDefinition.h"

#include <gtest/gtest.h>

#include <string>

using namespace metrivo;
using exact::ScaleKind;

namespace {

// Sets the double Factor (JBBZ) only for Plain rows, as DefineScaleUnit is expected to; the offset
// defaults to 0.
db::UnitRow Scale(const char *name, ScaleKind kind, mpq_class factor, mpq_class offset = 0) {
    db::UnitRow row;
    row.Name = name;
    row.Kind = kind;
    row.Exact = ExactFactor(factor, 0);
    row.Offset = offset;
    if (kind == ScaleKind::Plain)
        row.Factor = row.Exact->NearestDouble();
    return row;
}

// The shipped definitions against the kelvin and the litre per 100 km.
const db::UnitRow kKelvin = Scale("开尔文", ScaleKind::Offset, 1);
// An Offset unit reads as base = factor × value + offset, so 0 °C is 273.15 K and 0 °F is
// 45967/180 K. A Reciprocal unit reads as base = factor / value, so 12.5 km/L is 100 / 12.5 = 8
// L/100km.
const db::UnitRow kCelsius = Scale("摄氏度", ScaleKind::Offset, 1, mpq_class(5463, 20));
const db::UnitRow kFahrenheit =
    Scale("华氏度", ScaleKind::Offset, mpq_class(5, 9), mpq_class(45967, 180));
const db::UnitRow kLitresPer100km = Scale("升每百千米", ScaleKind::Plain, 1);
const db::UnitRow kKmPerLitre = Scale("千米每升", ScaleKind::Reciprocal, 100);

// An entry defines x against the reference as reference = factor × x + offset, or reference =
// factor / x when Reciprocal is set. For Rankine against Fahrenheit, 5/9 × (x − 459.67) +
// 45967/180 = 5/9 × x, with offset 0. The reciprocal of a reciprocal unit comes out Plain, and so
// does a plain entry against 升每百千米, even in the Reciprocal category. The Celsius entry also checks
// that spaces around the factor are accepted.
TEST(ScaleDefinition, DefinesTheUnitTheEntrySays) {
    const struct {
        const char *name;
        ScaleKind category;
        const db::UnitRow &reference;
        ScaleEntry entry;
        db::UnitRow expected;
    } cases[] = {
        {"Rankine against kelvin",
         ScaleKind::Offset,
         kKelvin,
         {"5/9", "0", false},
         Scale("", ScaleKind::Offset, mpq_class(5, 9))},
        {"Rankine against Fahrenheit",
         ScaleKind::Offset,
         kFahrenheit,
         {"1", "-459.67", false},
         Scale("", ScaleKind::Offset, mpq_class(5, 9), 0)},
        {"Réaumur against Celsius",
         ScaleKind::Offset,
         kCelsius,
         {"1.25", "0", false},
         Scale("", ScaleKind::Offset, mpq_class(5, 4), mpq_class(5463, 20))},
        {"Celsius against kelvin, fraction offset",
         ScaleKind::Offset,
         kKelvin,
         {" 1 ", "5463/20", false},
         kCelsius},
        {"miles per litre against km per litre",
         ScaleKind::Reciprocal,
         kKmPerLitre,
         {"1.609344", "", false},
         Scale("", ScaleKind::Reciprocal, mpq_class(100) / mpq_class(1609344, 1000000))},
        {"km per litre as the reciprocal of L/100km",
         ScaleKind::Reciprocal,
         kLitresPer100km,
         {"100", "", true},
         kKmPerLitre},
        {"L/100km as the reciprocal of km per litre",
         ScaleKind::Reciprocal,
         kKmPerLitre,
         {"100", "", true},
         kLitresPer100km},
        {"millilitres per 100 km, same direction",
         ScaleKind::Reciprocal,
         kLitresPer100km,
         {"1/1000", "", false},
         Scale("", ScaleKind::Plain, mpq_class(1, 1000))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ScaleResult result = DefineScaleUnit(c.category, c.reference, c.entry);
        ASSERT_EQ(result.Verdict, ScaleVerdict::Ok);
        ASSERT_TRUE(result.Unit);
        EXPECT_EQ(result.Unit->Kind, c.expected.Kind);
        EXPECT_EQ(result.Unit->Exact, c.expected.Exact);
        EXPECT_EQ(result.Unit->Offset, c.expected.Offset);
        // JBBZ only for a plain unit, its nearest double; NULL for the others.
        EXPECT_EQ(result.Unit->Factor, c.expected.Factor);

        // Shown again against the same reference, the entry defines the same unit.
        const auto shown = ShowScaleUnit(c.category, *result.Unit, c.reference);
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->Reciprocal, c.entry.Reciprocal);
        const ScaleResult again = DefineScaleUnit(c.category, c.reference, *shown);
        ASSERT_TRUE(again.Unit);
        EXPECT_EQ(again.Unit->Exact, result.Unit->Exact);
        EXPECT_EQ(again.Unit->Offset, result.Unit->Offset);
        EXPECT_EQ(again.Unit->Kind, result.Unit->Kind);
    }
}

// inexact is a Celsius row with only its exact definition removed, so its verdict can come from
// nothing but the reference. Each refusal must return no unit along with its verdict.
TEST(ScaleDefinition, RefusesWhatDefinesNoUnit) {
    db::UnitRow inexact = kCelsius;
    inexact.Exact.reset();
    const struct {
        const char *name;
        ScaleKind category;
        const db::UnitRow &reference;
        ScaleEntry entry;
        ScaleVerdict verdict;
    } cases[] = {
        {"blank factor", ScaleKind::Offset, kKelvin, {"  ", "0"}, ScaleVerdict::FactorEmpty},
        {"letters in the factor",
         ScaleKind::Offset,
         kKelvin,
         {"1a", "0"},
         ScaleVerdict::FactorInvalid},
        {"factor divided by zero",
         ScaleKind::Offset,
         kKelvin,
         {"1/0", "0"},
         ScaleVerdict::FactorInvalid},
        {"zero factor", ScaleKind::Offset, kKelvin, {"0", "0"}, ScaleVerdict::FactorNotPositive},
        {"negative factor",
         ScaleKind::Reciprocal,
         kKmPerLitre,
         {"-2", ""},
         ScaleVerdict::FactorNotPositive},
        {"factor beyond a double",
         ScaleKind::Reciprocal,
         kKmPerLitre,
         {"1e999", ""},
         ScaleVerdict::FactorTooLarge},
        {"factor whose product leaves the double range",
         ScaleKind::Offset,
         kKelvin,
         {"1e399", "0"},
         ScaleVerdict::FactorTooLarge},
        {"blank offset", ScaleKind::Offset, kKelvin, {"1", ""}, ScaleVerdict::OffsetEmpty},
        {"letters in the offset",
         ScaleKind::Offset,
         kKelvin,
         {"1", "abc"},
         ScaleVerdict::OffsetInvalid},
        {"two slashes", ScaleKind::Offset, kKelvin, {"1", "1//2"}, ScaleVerdict::OffsetInvalid},
        {"offset divided by zero",
         ScaleKind::Offset,
         kKelvin,
         {"1", "1/0"},
         ScaleVerdict::OffsetInvalid},
        {"offset beyond a double",
         ScaleKind::Offset,
         kKelvin,
         {"1", "1e999"},
         ScaleVerdict::OffsetTooLarge},
        {"offset too large to convert with",
         ScaleKind::Offset,
         kKelvin,
         {"1", "-2e350"},
         ScaleVerdict::OffsetTooLarge},
        {"reference without an exact definition",
         ScaleKind::Offset,
         inexact,
         {"1", "0"},
         ScaleVerdict::ReferenceUnusable},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ScaleResult result = DefineScaleUnit(c.category, c.reference, c.entry);
        EXPECT_EQ(result.Verdict, c.verdict);
        EXPECT_FALSE(result.Unit);
    }
}

// The cases expect a decimal where the value has one that ends (1/8 gives 0.125, 5463/20 gives
// 273.15) and a fraction otherwise (5/9, -160/9). Each text must also read back to exactly the
// same value.
TEST(ScaleDefinition, RationalTextIsADecimalWhereOneIsExact) {
    const struct {
        mpq_class value;
        const char *text;
    } cases[] = {
        {mpq_class(9, 5), "1.8"},
        {mpq_class(-45967, 100), "-459.67"},
        {mpq_class(0), "0"},
        {mpq_class(5, 9), "5/9"},
        {mpq_class(1, 8), "0.125"},
        {mpq_class(-1, 20), "-0.05"},
        {mpq_class(5463, 20), "273.15"},
        {mpq_class(-160, 9), "-160/9"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RationalText(c.value), c.text);
        EXPECT_EQ(ReadRational(c.text), c.value);
    }
}

} // namespace
