/*
 * Converts between Celsius and Fahrenheit in two ways: by long double formulas rounded to double,
 * or by an exact rational map for each direction. ConvertTypedTemperature lets the double reading
 * accept or refuse the text, applies the exact map to that same text, and falls back to the double
 * formulas only for a TooSmall exact result.
 */
#include "TempConvert.h"

#include "Exceptions.h"
#include "NumberText.h"
#include "TypedText.h"

#include <cassert>

namespace metrivo {

double ToFahrenheit(double celsius) {
    // Widened first: for c = 5e307, c * 9 overflows a double, yet the result 9e307 fits.
    const long double c = celsius;
    return RoundToDouble(c * 9 / 5 + 32);
}

double ToCelsius(double fahrenheit) {
    const long double f = fahrenheit;
    return RoundToDouble((f - 32) * 5 / 9);
}

const exact::Affine &TemperatureMap(TempDirection direction) {
    static const exact::Affine toFahrenheit{mpq_class(9, 5), mpq_class(32)};
    // (f − 32) · 5/9 = 5f/9 − 160/9.
    static const exact::Affine toCelsius{mpq_class(5, 9), mpq_class(-160, 9)};
    return direction == TempDirection::CelsiusToFahrenheit ? toFahrenheit : toCelsius;
}

std::string ConvertTypedTemperature(std::string_view typed, TempDirection direction) {
    // The double reading decides what is a number and what is out of range, as before.
    const double value = TypedTextToDouble(typed);
    // The exact reading gets the text the double reading accepted, folded to ASCII and stripped of
    // outer spaces.
    const std::string folded = FoldFullWidth(typed);
    std::string_view text = folded;
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    const auto decimal = exact::ReadDecimal(text);
    assert(decimal); // what StrToDouble reads is a decimal text
    const exact::Rounded result = TemperatureMap(direction).Apply(*decimal);
    switch (result.Range) {
    case exact::Rounded::Kind::Normal:
        return result.Text();
    case exact::Rounded::Kind::TooLarge:
        throw EOverflow(kMsgOverflow);
    case exact::Rounded::Kind::TooSmall:
        break;
    }
    return GeneralNumberText(direction == TempDirection::CelsiusToFahrenheit ? ToFahrenheit(value)
                                                                             : ToCelsius(value));
}

} // namespace metrivo
