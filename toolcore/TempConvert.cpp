/*
 * Converts temperatures in two ways: double formulas evaluated in long double and narrowed once,
 * and an exact path that converts a typed decimal between scales through rational factors and
 * offsets against the kelvin. ConvertTypedTemperature first reads the text as a double, so bad or
 * out-of-range input throws as the double reader does. It then reads the same text exactly and
 * converts it. A too-small exact result falls back to the double formulas.
 */
#include "TempConvert.h"

#include "Exceptions.h"
#include "NumberText.h"
#include "TypedText.h"

#include <cassert>

namespace metrivo {

double ToFahrenheit(double celsius) {
    const long double c = celsius;
    // Computed in long double and narrowed once by RoundToDouble; 100 gives 212.
    return RoundToDouble(c * 9 / 5 + 32);
}

double ToCelsius(double fahrenheit) {
    const long double f = fahrenheit;
    return RoundToDouble((f - 32) * 5 / 9);
}

const exact::Affine &TemperatureMap(TempDirection direction) {
    static const exact::Affine toFahrenheit{mpq_class(9, 5), mpq_class(32)};
    // The offset is -32 × 5/9, so 212 gives (1060 - 160)/9 = 100.
    static const exact::Affine toCelsius{mpq_class(5, 9), mpq_class(-160, 9)};
    return direction == TempDirection::CelsiusToFahrenheit ? toFahrenheit : toCelsius;
}

const exact::UnitScale &TemperatureScale(TempScale scale) {
    using exact::ScaleKind;
    static const exact::UnitScale kelvin{ScaleKind::Offset, ExactFactor(1, 0), mpq_class(0)};
    // 5463/20 is 273.15, the Celsius offset above the kelvin.
    static const exact::UnitScale celsius{ScaleKind::Offset, ExactFactor(1, 0),
                                          mpq_class(5463, 20)};
    static const exact::UnitScale fahrenheit{ScaleKind::Offset, ExactFactor(mpq_class(5, 9), 0),
                                             mpq_class(45967, 180)};
    switch (scale) {
    case TempScale::Celsius:
        return celsius;
    case TempScale::Fahrenheit:
        return fahrenheit;
    case TempScale::Kelvin:
        // Kelvin leaves the switch and takes the shared return.
        break;
    }
    return kelvin;
}

std::string ConvertTypedTemperature(std::string_view typed, TempScale from, TempScale to) {
    // The double reading decides what is a number and what is out of range, as before.
    const double value = TypedTextToDouble(typed);
    // Trimmed after folding so ReadDecimal sees only the number the double reader already
    // accepted.
    const std::string folded = FoldFullWidth(typed);
    std::string_view text = folded;
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    const auto decimal = exact::ReadDecimal(text);
    assert(decimal); // what StrToDouble reads is a decimal text
    const exact::Rounded result =
        exact::ConvertScaled(*decimal, TemperatureScale(from), TemperatureScale(to));
    switch (result.Range) {
    case exact::Rounded::Kind::Normal:
        return result.Text();
    case exact::Rounded::Kind::TooLarge:
        throw EOverflow(kMsgOverflow);
    case exact::Rounded::Kind::TooSmall:
        // An underflowing result is shown by the double formulas, which only handle direct
        // Celsius–Fahrenheit pairs; any pair involving kelvin gives 0.
        break;
    }
    if (from == TempScale::Celsius && to == TempScale::Fahrenheit)
        return GeneralNumberText(ToFahrenheit(value));
    if (from == TempScale::Fahrenheit && to == TempScale::Celsius)
        return GeneralNumberText(ToCelsius(value));
    return GeneralNumberText(0.0);
}

std::string ConvertTypedTemperature(std::string_view typed, TempDirection direction) {
    return direction == TempDirection::CelsiusToFahrenheit
               ? ConvertTypedTemperature(typed, TempScale::Celsius, TempScale::Fahrenheit)
               : ConvertTypedTemperature(typed, TempScale::Fahrenheit, TempScale::Celsius);
}

} // namespace metrivo
