#pragma once
// Number <-> text as the three programs show and read numbers. Locale-independent:
// "." is always the decimal point, whatever LC_NUMERIC says.

#include <optional>
#include <string>
#include <string_view>

namespace metrivo {

// The general number text: rounded to 15 significant digits (a 5 in the 16th digit, taken
// from the 18-digit decimal form, rounds away from zero), no trailing zeros or point;
// plain for 0.0001 <= |v| < 1E15, "0" for zero (either sign), otherwise scientific
// ("1E-5", "2.5E20", "-1.5E15"). NaN and infinities give "NAN", "INF", "-INF"; callers
// that must not show them check first.
std::string GeneralNumberText(double value);

// Removes leading and trailing characters of code 32 or below.
std::string_view TrimControl(std::string_view text);

// The valid-number rule of the handbook's number boxes: optional sign; digits with at most
// one "." (at least a digit or the point; a lone "." is 0); optional exponent "E"/"e" with
// optional sign and digits (none counts as 0). Nothing else, no blanks. A magnitude beyond
// the 80-bit extended range is not valid; a tiny one underflows to zero and is valid.
// Returns the value, or nothing when the text is not a valid number.
std::optional<long double> ParseValidNumber(std::string_view text);

// The platform's standard text-to-number conversion (StrToFloat): blanks around the text
// allowed, optional sign, digits with at most one "." and at least one digit, optional
// exponent with at least one digit. Throws EConvertError
// "'<text>' is not a valid floating point value" otherwise, or when out of extended range.
long double StrToFloat(std::string_view text);

// Rounds to a double. Throws EOverflow ("Floating point overflow") when a finite value is
// beyond the double range, as the platform's FPU would; NaN and infinities pass through.
double RoundToDouble(long double value);

} // namespace metrivo
