#pragma once
// Celsius, Fahrenheit and kelvin, Qt-free. A typed temperature converts exactly: the decimal as
// typed, F = C × 9/5 + 32 and C = (F - 32) × 5/9 in rational arithmetic, rounded once to
// the general number text, so -17.8 °C gives -0.04 °F and 98.6 °F gives 37 °C. The double
// functions keep the original formulas for a value that already is a double.

#include "ExactNumber.h"

#include <string>
#include <string_view>

namespace metrivo {

// c * 9 / 5 + 32 in 80-bit extended precision, then a double. Throws EOverflow when the
// result is beyond the double range; NaN and infinities pass through.
double ToFahrenheit(double celsius);

// (f - 32) * 5 / 9 likewise. Never overflows for a finite argument.
double ToCelsius(double fahrenheit);

enum class TempDirection { CelsiusToFahrenheit, FahrenheitToCelsius };

// The conversion of a direction as an exact affine map (value × scale + offset): C -> F is
// × 9/5 + 32, F -> C is × 5/9 - 160/9.
const exact::Affine &TemperatureMap(TempDirection direction);

enum class TempScale { Celsius, Fahrenheit, Kelvin };

// A scale as the handbook's 温度 category defines it, against the kelvin: ℃ is
// × 1 + 5463/20, ℉ is × 5/9 + 45967/180, K is × 1 + 0 (base 0 is absolute zero).
const exact::UnitScale &TemperatureScale(TempScale scale);

// The tool's conversion of a typed temperature: the text (full-width forms folded, blanks
// around it allowed) read exactly, converted from one scale to another by the handbook's
// conversion, the exact result rounded once and written as the general number text.
// Throws EConvertError "'<typed>' is not a valid floating point value" for a text that is
// not a number (blank or empty included), EOverflow for a value or result beyond the double
// range, EBelowAbsoluteZero for a temperature below absolute zero. A result too small for a
// normal double shows as the double formulas give it (a subnormal or 0).
std::string ConvertTypedTemperature(std::string_view typed, TempScale from, TempScale to);
std::string ConvertTypedTemperature(std::string_view typed, TempDirection direction);

} // namespace metrivo
