#pragma once
// Celsius <-> Fahrenheit, Qt-free. Each formula runs left to right in 80-bit extended
// precision with the constants 9, 5 and 32, so that an intermediate product beyond the
// double range does not overflow when the result fits.

namespace metrivo {

// c * 9 / 5 + 32. Throws EOverflow when the result is beyond the double range; NaN and
// infinities pass through.
double ToFahrenheit(double celsius);

// (f - 32) * 5 / 9. Never overflows for a finite argument; NaN and infinities pass through.
double ToCelsius(double fahrenheit);

} // namespace metrivo
