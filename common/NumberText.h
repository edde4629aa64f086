#pragma once
// Number <-> text as the three programs show and read numbers. Locale-independent:
// "." is always the decimal point, whatever LC_NUMERIC says.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace metrivo {

// The general number text: the exact value rounded once to 15 significant digits (nearest;
// an exact tie rounds away from zero), no trailing zeros or point;
// plain for 0.0001 <= |v| < 1E15, "0" for zero (either sign), otherwise scientific
// ("1E-5", "2.5E20", "-1.5E15"). NaN and infinities give "NAN", "INF", "-INF"; callers
// that must not show them check first.
std::string GeneralNumberText(double value);

// The general number text of a value already rounded to 15 significant digits: digits15 in
// [1E14, 1E15) holds them, exponent is the decimal exponent of the first (1.5 is 150...0, 0).
// digits15 = 0 gives "0". For exact results that never were a double.
std::string RoundedNumberText(bool negative, std::uint64_t digits15, int exponent);
// The same text written into out, which holds at least kRoundedNumberTextMax bytes; returns
// the end of what was written. For answers written straight into an output block.
inline constexpr std::size_t kRoundedNumberTextMax = 48;
char *WriteRoundedNumberText(char *out, bool negative, std::uint64_t digits15, int exponent);

// Removes leading and trailing characters of code 32 or below.
std::string_view TrimControl(std::string_view text);

// The valid-number rule of the handbook's number boxes: optional sign; digits with at most
// one "." (at least a digit or the point; a lone "." is 0); optional exponent "E"/"e" with
// optional sign and digits (none counts as 0). Nothing else, no blanks. A magnitude beyond
// the 80-bit extended range is not valid; a tiny one underflows to zero and is valid.
// Returns the value rounded once to the extended type, or nothing when the text is not a
// valid number.
std::optional<long double> ParseValidNumber(std::string_view text);

// The platform's standard text-to-number conversion (StrToFloat): blanks around the text
// allowed, optional sign, digits with at most one "." and at least one digit, optional
// exponent with at least one digit. Throws EConvertError
// "'<text>' is not a valid floating point value" otherwise, or when out of extended range.
// The value is the text rounded once to the extended type.
long double StrToFloat(std::string_view text);

// The same conversion for a value held as a double: the text rounded once to the nearest
// double (ties to even), never through the extended type. Throws EConvertError as
// StrToFloat does, and EOverflow ("Floating point overflow") for a number within the
// extended range but beyond the double range. A tiny number gives 0 or a subnormal.
double StrToDouble(std::string_view text);

// Rounds a computed extended value to a double (not for text: a text rounded to the
// extended type and then to a double may land one unit away from StrToDouble). Throws EOverflow
// ("Floating point overflow") when a finite value is beyond the double range, as the platform's FPU
// would; NaN and infinities pass through.
double RoundToDouble(long double value);

} // namespace metrivo
