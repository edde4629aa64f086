#pragma once
// Celsius <-> Fahrenheit, Qt-free. Each formula runs left to right in 80-bit extended
// precision with the constants 9, 5 and 32, so that an intermediate product beyond the
// double range does not overflow when the result fits.

#include <string>
#include <string_view>

namespace metrivo {

// c * 9 / 5 + 32. Throws EOverflow when the result is beyond the double range; NaN and
// infinities pass through.
double ToFahrenheit(double celsius);

// (f - 32) * 5 / 9. Never overflows for a finite argument; NaN and infinities pass through.
double ToCelsius(double fahrenheit);

enum class TempDirection { CelsiusToFahrenheit, FahrenheitToCelsius };

// The tool's conversion of a typed temperature: the text read as a double (full-width
// forms folded, rounded once), converted in the direction given, written as the general
// number text. Throws EConvertError "'<typed>' is not a valid floating point value" for a
// text that is not a number (blank or empty included), EOverflow for a value or result
// beyond the double range.
std::string ConvertTypedTemperature(std::string_view typed, TempDirection direction);

} // namespace metrivo
